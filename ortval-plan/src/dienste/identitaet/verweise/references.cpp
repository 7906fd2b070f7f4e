/*
 * Translates between storeys or items, their identity slots and the texts or views shown for them.
 * Slots have the form "storey/2" or "item/7"; tokens are looked up from them in the identities
 * map, and labels are built from the part after the slash. Sketches are matched to a storey either
 * by token or by index, and new sheet views store the token of what they show. The functions only
 * read the book, so a result that holds pointers depends on the book staying alive.
 */
#include "ortval-plan/src/dienste/identitaet/verweise/references.hpp"

#include <charconv>

#include "Geometriekern/src/profil/profil.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/placement.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::identitaet {
namespace {

using gebaeude::Kind;

// An unsigned decimal with one optional "+"; anything else is 0.
std::size_t slot_number(std::string_view rest) {
  // Needed because from_chars takes no plus sign. Only one is removed, so "+3" gives 3 and "++3"
  // gives 0.
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  // The comparison with the end rejects trailing characters such as "3a", and a number too large
  // for 64 bits fails through ec. Callers cannot tell such input from a real 0.
  if (rest.empty() || ec != std::errc{} || end != rest.data() + rest.size()) return 0;
  return static_cast<std::size_t>(n);
}

std::string_view item_kind_word(std::string_view kind) {
  static constexpr std::pair<std::string_view, std::string_view> words[] = {{"WALL", "Wand"},
                                                                            {"DOOR", "Tür"},
                                                                            {"WINDOW", "Fenster"},
                                                                            {"CIRCLE", "Kreis"},
                                                                            {"DIM", "Maß"},
                                                                            {"AIRTERMINAL", "Luftauslass"},
                                                                            {"LIGHTFIXTURE", "Leuchte"}};
  for (auto [k, w] : words)
    if (k == kind) return w;
  // Any kind without an entry is labelled as a plain line.
  return "Linie";
}

std::string active_storey_token(const projekt::Book& model) {
  std::uint64_t active = projekt::active_storey(model);
  return identity_token_u64(model.identities, "storey", active);
}

}  // namespace

// The part after the first slash is either read as a storey number or shown as it is. "item/7"
// with kind WALL gives "Wand 7", without any parsing of the 7.
std::string object_label(const projekt::Book& model, std::string_view slot, std::string_view kind) {
  auto slash = slot.find('/');
  // A slot without a slash leaves rest empty, which slot_number turns into storey 0.
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : slot.substr(slash + 1);
  // Called only by the branches that name a storey, so item slots never have their number taken
  // for a storey index.
  auto storey = [&] { return gebaeude::storey_label(model, slot_number(rest)); };
  if (kind == "BUILDINGSTOREY") return "Geschoss " + storey();
  // "roof-slab" has no slash and would otherwise be labelled as the slab of storey 0.
  if (kind == "SLAB") return slot == "roof-slab" ? "Dachplatte" : "Platte " + storey();
  if (kind == "COVERING") return "Boden " + storey();
  if (kind == "STAIR") return "Treppe ab " + storey();
  if (kind == "ROOF") return "Dach";
  return std::string(item_kind_word(kind)) + " " + std::string(rest);
}

std::string wall_opening_label(const Item& item) {
  // Every kind other than window and door is called a wall here, so callers should pass only these
  // three.
  const char* word = item.kind == Kind::window ? "Fenster" : item.kind == Kind::door ? "Tür" : "Wand";
  return std::string(word) + " #" + std::to_string(item.id);
}

std::optional<std::pair<std::string, std::string>> mapped_item_entry(const Identities& identities,
                                                                     std::uint32_t id) {
  std::string slot = "item/" + std::to_string(id);
  auto it = identities.find(slot);
  // Only a stored entry counts; no token is derived for an item that has none.
  if (it == identities.end()) return std::nullopt;
  return std::pair{std::move(slot), it->second};
}

// Recomputes the token for each picked id and stops at the first that differs. An empty selection
// is never stale.
bool item_tokens_stale(const Identities& identities, const std::map<std::uint32_t, std::string>& picks) {
  for (const auto& [id, token] : picks)
    if (identity_token_u32(identities, "item", id) != token) return true;
  return false;
}

// The pointers lead into model.sketches and hold only as long as the book and those map entries
// exist.
std::vector<const profil::Drawing*> active_storey_sketches(const projekt::Book& model) {
  const std::string token = active_storey_token(model);
  std::vector<const profil::Drawing*> out;
  for (const auto& [key, sketch] : model.sketches)
    if (sketch.floor == token) out.push_back(&sketch);
  return out;
}

std::size_t storey_choice_count(const projekt::Book& model) {
  return model.house ? model.house->levels.size() : 1;
}

std::string storey_choice_text(const projekt::Book& model, std::size_t position) {
  return lookup_identity_key(model.identities, "storey/" + std::to_string(position));
}

std::string sketch_choice_label(const profil::Drawing& sketch) {
  // Only the outer path decides the wording.
  return sketch.title +
         (geometriekern::profil::path_is_closed(sketch.shape.outside) ? " · Profil" : " · Kurvenzug");
}

// Compares storey indices, where active_storey_sketches compares tokens. Keys and labels are
// copies, so the list does not depend on the book afterwards.
std::vector<std::pair<std::string, std::string>> profile_sketch_choices(const projekt::Book& model,
                                                                        std::size_t active) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, sketch] : model.sketches)
    if (bezug::sketch_storey(model, sketch) == active) out.emplace_back(key, sketch_choice_label(sketch));
  return out;
}

// The alternative held by target decides which token the view gets.
planbuch::View new_sheet_reference(const planbuch::Source& target, float x, float y, std::uint32_t scale,
                                   const projekt::Book& model) {
  using planbuch::Source;
  planbuch::View view;
  switch (target.index()) {
    case Source::plan:
      view.token = identity_token_u64(model.identities, "storey", std::get<Source::plan>(target));
      break;
    case Source::section:
      view.token = identity_token_u64(model.identities, "storey", std::get<Source::section>(target));
      break;
    // An elevation belongs to no storey or item, so its token stays as the view was created.
    case Source::elevation:
      break;
    // Whatever is not a plan, section or elevation is read as a detail; std::get would throw for
    // any other alternative.
    default:
      view.token = identity_token_u32(model.identities, "item", std::get<Source::detail>(target).id);
  }
  view.source = target;
  view.x = x;
  view.y = y;
  view.scale = scale;
  view.pen = 0.25f;
  return view;
}

// The offset grows with h so that views added in a row do not land on the same spot: h = 2 gives
// (28, 44).
planbuch::View next_sheet_reference(const planbuch::Source& target, std::size_t h,
                                    const projekt::Book& model) {
  const bool item = target.index() == planbuch::Source::detail;
  return new_sheet_reference(target,
                             18.0f + 5.0f * static_cast<float>(h),
                             32.0f + 6.0f * static_cast<float>(h),
                             item ? 5 : 100,
                             model);
}

}  // namespace ortval::identitaet
