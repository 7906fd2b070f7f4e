#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::gebaeude {
namespace {

using grundlage::fail;
constexpr double mm_tol = 1e-5;

bool typed_kind(Kind k) {
  return k == Kind::wall || k == Kind::door || k == Kind::window;
}

bool same_mm(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  for (int k = 0; k < 3; ++k)
    if (!(std::abs(a[k] - b[k]) <= mm_tol)) return false;
  return true;
}

std::uint8_t allowed_bits(Kind k) {
  return k == Kind::wall ? typen::local_first | typen::local_height
                         : typen::local_first | typen::local_height | typen::local_sill;
}

// Calls f(storey or none, list) for every storey list of the model.
template <class F>
void each_storey(const projekt::Book& model, const Items& working, F f) {
  if (!model.house) {
    f(std::optional<std::size_t>{}, working);
    return;
  }
  for (std::size_t n = 0; n < model.house->levels.size(); ++n)
    f(std::optional<std::size_t>{n}, *storey_items_of(*model.house, working, n));
}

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

double length_of(const Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

}  // namespace

TypeEdit begin_type_edit(const Items& working, const projekt::Book& model, Kind kind, bool edit,
                         std::uint32_t type_id, bool use_reference, std::uint32_t reference_id) {
  TypeEdit e;
  e.model = clone_model(model);
  e.items = working;
  if (use_reference) e.reference = reference_id;
  const typen::TypeBook& book = model.types;
  each_storey(model, working, [&](std::optional<std::size_t> storey, const Items& list) {
    for (const Item& it : list)
      if (it.kind == kind) {
        auto link = book.links.find(it.id);
        e.candidates.push_back({storey,
                                item_size_mm(it),
                                it.id,
                                false,
                                link != book.links.end() && link->second.local != 0,
                                it});
      }
  });
  auto stored = book.definitions.find(type_id);
  if (edit && stored != book.definitions.end() && stored->second.kind == kind) {
    e.definition = stored->second;
    e.type_id = type_id;
  } else {
    e.type_id = typen::new_type_number(book);
    e.definition.kind = kind;
    e.definition.name = typen::default_type_name(book, kind);
    const TypeCandidate* from = nullptr;
    std::size_t active = projekt::active_storey(model);
    for (const TypeCandidate& c : e.candidates)
      if (e.reference && c.id == *e.reference) from = &c;
    for (const TypeCandidate& c : e.candidates)
      if (!from && c.storey.value_or(0) == active) from = &c;
    if (!from && !e.candidates.empty()) from = &e.candidates.front();
    if (from)
      e.definition.mm = from->mm;
    else
      e.definition.mm = kind == Kind::wall   ? std::array<double, 3>{240, 2800, 0}
                        : kind == Kind::door ? std::array<double, 3>{900, 2100, 0}
                                             : std::array<double, 3>{1200, 1400, 900};
  }
  for (TypeCandidate& c : e.candidates) {
    if (e.reference && c.id == *e.reference)
      c.chosen = true;
    else if (book.links.contains(c.id))
      c.chosen = false;
    else
      c.chosen = same_mm(c.mm, e.definition.mm);
  }
  return e;
}

grundlage::Result<void> validate_type_definition(const typen::Definition& d) {
  if (!typed_kind(d.kind) || !valid_name(d.name))
    return fail("Für jeden Bauteiltyp einen Namen mit 1 bis 40 Zeichen wählen.");
  if (d.assembly) {
    if (auto ok = detail::check_type_assembly(*d.assembly); !ok) return ok;
    const auto& a = *d.assembly;
    double sum = double(a.outside) + double(a.insulation) + double(a.core) + double(a.inside);
    if (d.kind == Kind::wall && !(std::abs(sum - d.mm[0]) <= mm_tol))
      return fail("Typdicke und Summe der Schichten stimmen nicht überein.");
  }
  auto [w, h, s] = d.mm;
  bool ok = w >= 1 && w <= 1e6 && h >= 1 && h <= 1e6 && s >= 0 && s <= 1e6 && h + s <= 1e6;
  if (d.kind == Kind::wall) ok = ok && w <= 20000 && s == 0;
  if (!ok) return fail("Die Abmessungen von „" + d.name + "“ sind ungültig.");
  return {};
}

grundlage::Result<void> check_type_book(const typen::TypeBook& book, const Items& working,
                                        const std::optional<House>& house) {
  if (book.definitions.empty() && book.links.empty() && !book.last) return {};
  std::uint32_t largest = book.definitions.empty() ? 0 : book.definitions.rbegin()->first;
  if (book.last &&
      (*book.last == 0 || *book.last == std::numeric_limits<std::uint32_t>::max() || *book.last < largest))
    return fail("Ungültiger Stand der Typkennungen.");
  if (book.definitions.size() > 1000) return fail("Höchstens 1.000 Bauteiltypen pro Projekt.");
  std::set<std::pair<Kind, std::string>> names;
  for (const auto& [id, d] : book.definitions) {
    if (auto ok = validate_type_definition(d); !ok) return ok;
    if (id == 0 || !names.insert({d.kind, d.name}).second)
      return fail("Die Typbezeichnung „" + d.name + "“ ist doppelt oder die Kennung ungültig.");
  }
  projekt::Book view;
  view.house = house;
  std::set<std::uint32_t> met;
  grundlage::Result<void> result;
  each_storey(view, working, [&](std::optional<std::size_t>, const Items& list) {
    for (const Item& it : list) {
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
      bool fits = (link->second.local & ~allowed_bits(it.kind)) == 0;
      for (int k = 0; k < 3; ++k)
        if (std::abs(size[k] - def->second.mm[k]) > mm_tol && !(link->second.local & (1 << k))) fits = false;
      if (!fits)
        result = fail("Bei " + component_label(it) + " passen Typmaße und lokale Ausnahmen nicht zusammen.");
    }
  });
  if (!result) return result;
  if (met.size() != book.links.size()) return fail("Eine Typzuordnung verweist auf ein fehlendes Bauteil.");
  return {};
}

grundlage::Result<TypeProposal> apply_type_edit(const TypeEdit& e, const Items& working,
                                                const projekt::Book& model) {
  if (!same_items(e.items, working) || !models_equal(e.model, model))
    return fail("Der Plan hat sich geändert. Typen erneut öffnen.");
  TypeProposal out{clone_model(model), working, {}};
  typen::TypeBook& book = out.model.types;
  if (e.use_stored) {
    if (!book.definitions.contains(e.type_id)) return fail("Dieser Typ ist noch nicht gespeichert.");
  } else {
    if (auto ok = validate_type_definition(e.definition); !ok) return std::unexpected(ok.error());
    book.definitions[e.type_id] = e.definition;
  }
  typen::note_saved_type_number(book, e.type_id);
  const typen::Definition& def = book.definitions.at(e.type_id);
  std::map<std::uint32_t, const TypeCandidate*> chosen;
  for (const TypeCandidate& c : e.candidates)
    if (c.chosen) chosen[c.id] = &c;
  auto apply_to = [&](Items& list) {
    for (Item& it : list) {
      if (!chosen.contains(it.id) || it.kind != def.kind) continue;
      TypeCounts& n = out.counts;
      ++n.processed;
      auto link = book.links.find(it.id);
      std::uint8_t local = link != book.links.end() ? link->second.local : 0;
      if (link == book.links.end() || link->second.source != e.type_id) ++n.links_changed;
      book.links[it.id] = typen::Link{e.type_id, local};
      if (local) ++n.local_exceptions;
      Item was = it;
      if (it.kind == Kind::wall) {
        if (!(local & typen::local_first)) it.thick = def.mm[0] / 1000;
      } else if (!(local & typen::local_first)) {
        double len = length_of(it), target = def.mm[0] / 1000;
        if (std::abs(len * 1000 - def.mm[0]) > mm_tol && len > 0) {
          // Both ends move along the axis by half the difference; the midpoint stays.
          double half = (target - len) / 2;
          double ux = (it.b.x - it.a.x) / len, uy = (it.b.y - it.a.y) / len;
          it.a = {it.a.x - ux * half, it.a.y - uy * half};
          it.b = {it.b.x + ux * half, it.b.y + uy * half};
        }
      }
      if (!(local & typen::local_height)) it.height = def.mm[1] / 1000;
      if (it.kind != Kind::wall && !(local & typen::local_sill)) it.sill = def.mm[2] / 1000;
      if (!(was == it)) {
        ++n.geometry_changed;
        if (it.kind == Kind::wall) {
          double len = length_of(it);
          n.area_change_m2 += len * (it.height - was.height);
          n.volume_change_m3 += len * (it.height * it.thick - was.height * was.thick);
        } else {
          n.area_change_m2 += length_of(it) * it.height - length_of(was) * was.height;
        }
      }
    }
  };
  if (!out.model.house) {
    apply_to(out.items);
  } else {
    House& h = *out.model.house;
    for (std::size_t s = 0; s < h.levels.size(); ++s) {
      if (s == h.active) {
        apply_to(out.items);
        continue;
      }
      Items list = *storey_items_of(h, out.items, s);
      apply_to(list);
      store_plan(h.levels[s], std::move(list));
    }
  }
  if (auto ok = check_type_book(book, out.items, out.model.house); !ok) return std::unexpected(ok.error());
  if (out.model.house) {
    if (auto ok = validate_house(*out.model.house, out.items); !ok) return std::unexpected(ok.error());
  } else if (auto ok = kern::check_storey_items(out.items); !ok) {
    return std::unexpected(ok.error());
  }
  return out;
}

void choose_same_measures(std::vector<TypeCandidate>& candidates, const typen::Definition& d) {
  for (TypeCandidate& c : candidates)
    if (same_mm(c.mm, d.mm)) c.chosen = true;
}

void choose_active_storey(std::vector<TypeCandidate>& candidates, const projekt::Book& model) {
  for (TypeCandidate& c : candidates) {
    bool on_active = model.house ? c.storey == std::optional<std::size_t>(model.house->active) : !c.storey;
    if (on_active) c.chosen = true;
  }
}

void choose_all(std::vector<TypeCandidate>& candidates) {
  for (TypeCandidate& c : candidates) c.chosen = true;
}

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
    if (link != model.types.links.end() && link->second.source == type)
      added += selection.insert(it.id).second;
  }
  return added;
}

std::string_view type_apply_label(bool dissolve) {
  return dissolve ? "Typ auflösen" : "Typ übernehmen";
}

}  // namespace ortval::gebaeude
