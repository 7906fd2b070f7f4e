/*
 * Gives walls, doors and windows a component type whose measures match their own, working on a
 * copy of the model until the result is committed. update_component_types collects the components
 * storey by storey, lets derive_component_types rebuild the links of the type book, has that book
 * checked and passes it on as a model change. A link names a type and carries a mask of the
 * measures that may differ from it, one bit for each of the three measures. Links are keyed by
 * item id alone, so storeys that use the same id share one link.
 */
#include "ortval-plan/src/zustand/app/component_types.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::app {
namespace {

constexpr double mm_tol = 1e-5;  // the type-book check's tolerance

bool typed_kind(gebaeude::Kind k) {
  return k == gebaeude::Kind::wall || k == gebaeude::Kind::door || k == gebaeude::Kind::window;
}

// The columns in which the component's own measures differ from the type's.
std::uint8_t differing_columns(const typen::Definition& d, const std::array<double, 3>& size) {
  std::uint8_t bits = 0;
  // Bit k is set when measure k is off by more than the tolerance. The negated comparison also
  // sets it for a NaN, so such a measure does not count as matching.
  for (int k = 0; k < 3; ++k)
    if (!(std::abs(size[k] - d.mm[k]) <= mm_tol)) bits |= static_cast<std::uint8_t>(1 << k);
  return bits;
}

std::uint8_t allowed_bits(gebaeude::Kind k) {
  return k == gebaeude::Kind::wall ? typen::local_first | typen::local_height
                                   : typen::local_first | typen::local_height | typen::local_sill;
}

// A link needs an existing type of the item's kind, a mask within the bits that kind allows, and
// each difference covered by the mask. With type measures {1000, 2000, 900} and a window of {1000,
// 2100, 900} the difference is 2: a mask of 2 covers it, a mask of 0 does not.
bool link_fits(const typen::TypeBook& book, const typen::Link& link, const Item& it) {
  auto def = book.definitions.find(link.source);
  if (def == book.definitions.end() || def->second.kind != it.kind) return false;
  if (link.local & ~allowed_bits(it.kind)) return false;
  return (differing_columns(def->second, gebaeude::item_size_mm(it)) & ~link.local) == 0;
}

// The first type of the item's kind whose measures are the item's own, or a new one.
std::uint32_t type_for(typen::TypeBook& book, const Item& it) {
  const auto size = gebaeude::item_size_mm(it);
  for (const auto& [number, d] : book.definitions)
    if (d.kind == it.kind && differing_columns(d, size) == 0) return number;
  typen::Definition d;
  d.kind = it.kind;
  d.name = typen::default_type_name(book, it.kind);
  d.mm = size;
  if (it.kind == gebaeude::Kind::wall) d.mm[2] = 0;
  // The number is drawn before the entry goes in and noted right after, which keeps the book's
  // numbering in step with its definitions.
  const std::uint32_t number = typen::new_type_number(book);
  book.definitions.emplace(number, std::move(d));
  typen::note_saved_type_number(book, number);
  return number;
}

}  // namespace

std::vector<ComponentGroup> collect_component_groups(const Items& working, const projekt::Book& model) {
  std::vector<ComponentGroup> groups;
  const std::size_t storeys = gebaeude::storey_count(model);
  for (std::size_t n = 0; n < storeys; ++n) {
    ComponentGroup g;
    if (model.house) g.storey = n;
    if (const Items* list = gebaeude::model_storey_items(model, working, n))
      for (const Item& it : *list)
        if (typed_kind(it.kind)) g.components.push_back(it);
    // A storey without a list still gets its empty group, so a group's index equals its storey
    // number.
    groups.push_back(std::move(g));
  }
  return groups;
}

grundlage::Result<projekt::Book> derive_component_types(const std::vector<ComponentGroup>& groups,
                                                        projekt::Book model) {
  typen::TypeBook& book = model.types;
  std::set<std::uint32_t> present;
  for (const ComponentGroup& g : groups)
    for (const Item& it : g.components) present.insert(it.id);
  // Links of components that are gone would fail the check; they go with their components.
  std::erase_if(book.links, [&](const auto& entry) { return !present.contains(entry.first); });

  std::set<std::uint32_t> settled;
  for (const ComponentGroup& g : groups)
    for (const Item& it : g.components) {
      if (!typed_kind(it.kind)) continue;
      auto link = book.links.find(it.id);
      // The first storey that holds an id settles its type; later holders of the id can widen the
      // mask but not pick another type.
      if (settled.contains(it.id)) {
        // The same local id on another storey shares the link: what differs there is kept as local.
        if (link != book.links.end() && !link_fits(book, link->second, it)) {
          const auto def = book.definitions.find(link->second.source);
          if (def == book.definitions.end() || def->second.kind != it.kind)
            return grundlage::fail("Der Typ für Bauteil " + std::to_string(it.id) +
                                   " fehlt oder hat eine andere Klasse.");
          // Bits are added and none removed, so the components settled earlier keep fitting. If
          // the height alone differs here, a mask of 0 becomes 2.
          link->second.local |= differing_columns(def->second, gebaeude::item_size_mm(it));
        }
        continue;
      }
      settled.insert(it.id);
      if (link != book.links.end() && link_fits(book, link->second, it)) continue;
      // The mask starts at 0 because type_for returns a type that has the item's own measures.
      book.links[it.id] = typen::Link{type_for(book, it), 0};
    }

  return model;
}

grundlage::Result<void> update_component_types(EditorState& state) {
  if (state.project_view.open_proposal || state.project_view.assistant_order)
    return grundlage::fail("Zuerst den Zeichenauftrag abschließen.");
  // Everything below works on the clone, so a refusal at a later step leaves the document as it
  // was.
  projekt::Book copy = gebaeude::clone_model(state.document.model);
  const std::vector<ComponentGroup> groups = collect_component_groups(state.document.items, copy);
  const bool any = std::any_of(
      groups.begin(), groups.end(), [](const ComponentGroup& g) { return !g.components.empty(); });
  if (!any) return grundlage::fail("Der Plan enthält noch keine Bauteile.");
  auto derived = derive_component_types(groups, std::move(copy));
  if (!derived) return std::unexpected(derived.error());
  if (auto ok = gebaeude::check_type_book(derived->types, state.document.items, derived->house); !ok)
    return ok;
  return commit_model_change(state, state.document.items, std::move(*derived), false);
}

}  // namespace ortval::app
