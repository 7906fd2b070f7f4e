/*
 * Checks type definitions and the whole type book against the placed items, and fills the choices
 * of a type edit. The book check runs the definition check on each entry first, then walks every
 * storey list and compares each linked item with its type. The choice functions only change the
 * flags and sizes of the candidates passed in; links are read by item id and never written here.
 */
#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"

#include <cmath>
#include <limits>
#include <set>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::gebaeude {
namespace {

using grundlage::fail;
// Slack in millimetres for sizes that went through floating-point arithmetic; an exact comparison
// would report differences nobody entered.
constexpr double mm_tol = 1e-5;

bool typed_kind(Kind k) {
  return k == Kind::wall || k == Kind::door || k == Kind::window;
}

// The negated comparison makes a NaN count as different.
bool same_mm(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  for (int k = 0; k < 3; ++k)
    if (!(std::abs(a[k] - b[k]) <= mm_tol)) return false;
  return true;
}

// A wall has no sill exception, in line with the definition check, which demands a sill of 0 for
// walls.
std::uint8_t allowed_bits(Kind k) {
  return k == Kind::wall ? typen::local_first | typen::local_height
                         : typen::local_first | typen::local_height | typen::local_sill;
}

// Calls f(storey or none, list) for every storey list of the model.
template <class F>
void each_storey(const projekt::Book& model, const Items& working, F f) {
  // Without a house the working list is the only list, and f gets no storey number.
  if (!model.house) {
    f(std::optional<std::size_t>{}, working);
    return;
  }
  for (std::size_t n = 0; n < model.house->levels.size(); ++n)
    f(std::optional<std::size_t>{n}, *storey_items_of(*model.house, working, n));
}

// Length counts code points, not bytes, so "Tür" has 3 characters. Control characters (below 32
// and 127 to 159) are refused anywhere, white space only at the two ends.
bool valid_name(const std::string& name) {
  if (!grundlage::text::valid_utf8(name)) return false;
  std::size_t n = grundlage::text::code_points(name);
  if (n < 1 || n > 40) return false;
  char32_t first = 0, last = 0;
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    std::size_t len = grundlage::text::decode_utf8(name, i, cp);
    if (cp < 32 || (cp >= 127 && cp <= 159)) return false;
    if (i == 0) first = cp;
    last = cp;
    i += len;
  }
  return !grundlage::text::is_white_space(first) && !grundlage::text::is_white_space(last);
}

}  // namespace

// Sizes are width or thickness, height and sill, in that order. The assembly is checked before its
// layers are summed, and only a wall ties its thickness to that sum.
grundlage::Result<void> validate_type_definition(const typen::Definition& d) {
  if (!typed_kind(d.kind) || !valid_name(d.name))
    return fail("Für jeden Bauteiltyp einen Namen mit 1 bis 40 Zeichen wählen.");
  if (d.assembly) {
    if (auto ok = detail::check_type_assembly(*d.assembly); !ok) return ok;
    const double sum = typen::aufbau::assembly_layer_sum(*d.assembly);
    if (d.kind == Kind::wall && !(std::abs(sum - d.mm[0]) <= mm_tol))
      return fail("Typdicke und Summe der Schichten stimmen nicht überein.");
  }
  auto [w, h, s] = d.mm;
  // The sum needs its own limit: h = 600000 and s = 500000 each pass alone but reach 1.1e6
  // together. A NaN fails every comparison and is refused too.
  bool ok = w >= 1 && w <= 1e6 && h >= 1 && h <= 1e6 && s >= 0 && s <= 1e6 && h + s <= 1e6;
  if (d.kind == Kind::wall) ok = ok && w <= 20000 && s == 0;
  if (!ok) return fail("Die Abmessungen von „" + d.name + "“ sind ungültig.");
  return {};
}

// Reports the first problem found. An empty book passes whatever the items are.
grundlage::Result<void> check_type_book(const typen::TypeBook& book, const Items& working,
                                        const std::optional<House>& house) {
  if (book.definitions.empty() && book.links.empty() && !book.last) return {};
  std::uint32_t largest = book.definitions.empty() ? 0 : book.definitions.rbegin()->first;
  // The last id may not lie below an existing one. The largest 32-bit value is refused because one
  // more would wrap to 0, which is no valid id.
  if (book.last &&
      (*book.last == 0 || *book.last == std::numeric_limits<std::uint32_t>::max() || *book.last < largest))
    return fail("Ungültiger Stand der Typkennungen.");
  if (book.definitions.size() > 1000) return fail("Höchstens 1.000 Bauteiltypen pro Projekt.");
  std::set<std::pair<Kind, std::string>> names;
  for (const auto& [id, d] : book.definitions) {
    if (auto ok = validate_type_definition(d); !ok) return ok;
    // Names are unique per kind, so a wall type and a door type may share one.
    if (id == 0 || !names.insert({d.kind, d.name}).second)
      return fail("Die Typbezeichnung „" + d.name + "“ ist doppelt oder die Kennung ungültig.");
  }
  projekt::Book view;
  view.house = house;
  std::set<std::uint32_t> met;
  grundlage::Result<void> result;
  each_storey(view, working, [&](std::optional<std::size_t>, const Items& list) {
    for (const Item& it : list) {
      // The walk over the storeys cannot be stopped from here, so after an error each further list
      // returns at once and the first message is kept.
      if (!result) return;
      auto link = book.links.find(it.id);
      if (link == book.links.end()) continue;
      met.insert(it.id);
      auto def = book.definitions.find(link->second.source);
      if (def == book.definitions.end() || def->second.kind != it.kind) {
        result = fail("Der Typ für Bauteil " + std::to_string(it.id) + " fehlt oder hat eine andere Klasse.");
        return;
      }
      auto size = item_size_mm(it);
      // Only exceptions allowed for the kind may be set. Below, bit k of the mask excuses mm[k],
      // so the order of the sizes and of the bits must stay the same.
      bool fits = (link->second.local & ~allowed_bits(it.kind)) == 0;
      for (int k = 0; k < 3; ++k)
        if (std::abs(size[k] - def->second.mm[k]) > mm_tol && !(link->second.local & (1 << k))) fits = false;
      if (!fits)
        result = fail("Bei " + component_label(it) + " passen Typmaße und lokale Ausnahmen nicht zusammen.");
    }
  });
  if (!result) return result;
  // Ids are only collected when the book links them, so equal counts mean that every link found
  // its item.
  if (met.size() != book.links.size()) return fail("Eine Typzuordnung verweist auf ein fehlendes Bauteil.");
  return {};
}

void choose_same_measures(std::vector<TypeCandidate>& candidates, const typen::Definition& d) {
  for (TypeCandidate& c : candidates)
    if (same_mm(c.mm, d.mm)) c.chosen = true;
}

void choose_active_storey(std::vector<TypeCandidate>& candidates, const projekt::Book& model) {
  for (TypeCandidate& c : candidates) {
    // Without a house candidates carry no storey, and those all count as active.
    bool on_active = model.house ? c.storey == std::optional<std::size_t>(model.house->active) : !c.storey;
    if (on_active) c.chosen = true;
  }
}

void choose_all(std::vector<TypeCandidate>& candidates) {
  for (TypeCandidate& c : candidates) c.chosen = true;
}

// Sizes are taken again from the item kept in the candidate, which discards values changed in the
// list meanwhile.
void reset_candidates(std::vector<TypeCandidate>& candidates, const projekt::Book& model,
                      std::uint32_t type_id) {
  for (TypeCandidate& c : candidates) {
    auto link = model.types.links.find(c.id);
    c.chosen = link != model.types.links.end() && link->second.source == type_id;
    c.local = link != model.types.links.end() && link->second.local != 0;
    c.mm = item_size_mm(c.item);
  }
}

std::size_t select_type_elements(std::set<std::uint32_t>& selection, const Items& working,
                                 const projekt::Book& model, std::uint32_t type) {
  std::size_t added = 0;
  for (const Item& it : working) {
    const auto link = model.types.links.find(it.id);
    // insert reports whether the id was new, so elements already selected do not count as added.
    if (link != model.types.links.end() && link->second.source == type)
      added += selection.insert(it.id).second;
  }
  return added;
}

std::string_view type_apply_label(bool dissolve) {
  return dissolve ? "Typ auflösen" : "Typ übernehmen";
}

}  // namespace ortval::gebaeude
