/*
 * Resolves the effective detail of a wall or window from the wall record, the window record and
 * the storey plate, and writes an adopted detail back to them. Reading layers them in that order,
 * so the plate's slab measures win over what a record holds. Writing stores the wall record before
 * it re-marks the type links, because the marking compares the stored records with the build-ups.
 */
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"

#include <algorithm>

#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

namespace ortval::detail {

// Walks one inclusive index range of the parameter table, so the window fields must stay next to
// each other there.
void copy_window_junction_values(Spec& spec, const Spec& window) {
  for (std::size_t i = first_window_field; i <= last_window_field; ++i)
    spec.*detail_parameters[i].member = window.*detail_parameters[i].member;
}

std::optional<std::size_t> detail_storey(const projekt::Book& book, std::uint32_t item) {
  if (!book.house) return std::nullopt;
  const auto& levels = book.house->levels;
  for (std::size_t n = 0; n < levels.size(); ++n) {
    const auto& items = levels[n].plan->items;
    if (std::any_of(items.begin(), items.end(), [&](const gebaeude::Item& it) { return it.id == item; }))
      return n;
  }
  // An item found on no storey falls back to the active one. Callers index the levels with the
  // result directly, so it has to be a valid storey.
  return book.house->active;
}

Spec lookup_detail_record(const projekt::Book& book, const Basis& basis) {
  auto wall = book.walls.find(basis.wall);
  Spec out = wall != book.walls.end() ? wall->second : template_spec_for_thickness(basis.thickness);
  // A wall's own detail has equal ids and skips this. A window without a record keeps the window
  // values of its wall as defaults.
  if (basis.id != basis.wall)
    if (auto window = book.windows.find(basis.id); window != book.windows.end())
      copy_window_junction_values(out, window->second);
  if (auto n = detail_storey(book, basis.wall)) take_plate_values(book.house->levels[*n].plate, out);
  return out;
}

void store_detail_spec(projekt::Book& book, const Basis& basis, const Spec& spec) {
  const std::uint32_t w = basis.wall, i = basis.id;
  if (auto n = detail_storey(book, w)) {
    gebaeude::Plate& plate = book.house->levels[*n].plate;
    Spec view = spec;
    take_plate_values(plate, view);
    // Only a real change rewrites the plate, so rounding to hundredths never touches an unchanged one.
    if (!(view == spec)) {
      plate.slab = spec.slab / 1000.0;
      plate.top = spec.finish / 1000.0;
      plate.screed = spec.screed / 1000.0;
      // The plate's finish is the whole floor build-up in metres, not just the covering: impact
      // 30, screed 50 and finish 15 mm give 0.095.
      plate.finish =
          (static_cast<double>(spec.impact) + (static_cast<double>(spec.screed) + spec.finish)) / 1000.0;
    }
  }

  Spec record = spec;
  const bool typed = type_buildup_of(book.types, w).has_value();
  auto existing = book.walls.find(w);
  if (typed && i == w) {
    // a typed wall's own detail keeps the window defaults it was given
  } else if (typed && existing != book.walls.end()) {
    // The detail being stored belongs to a window here, so the wall gets its old defaults back
    // instead of that window's measures.
    copy_window_junction_values(record, existing->second);
  } else {
    // Layers of 175, 160, 15 and 20 mm pick the template for 370 mm.
    copy_window_junction_values(
        record, template_spec_for_thickness(spec.core + spec.insulation + spec.inside + spec.outside));
  }
  book.walls.insert_or_assign(w, std::move(record));
  mark_local_buildups(book.types, book.walls);
  // The whole detail is stored, but a lookup takes just the window measures from it.
  if (i != w) book.windows.insert_or_assign(i, spec);
}

void mark_local_buildups(typen::TypeBook& types, const std::map<std::uint32_t, Spec>& walls) {
  for (auto& [item, link] : types.links) {
    if (link.local & typen::local_first) continue;
    auto definition = types.definitions.find(link.source);
    if (definition == types.definitions.end() || !definition->second.assembly) continue;
    auto record = walls.find(item);
    if (record == walls.end() || !(assembly_from_spec(record->second) == *definition->second.assembly))
      link.local |= typen::local_first;
  }
}

std::optional<TypeBuildup> type_buildup_of(const typen::TypeBook& types, std::uint32_t item) {
  auto link = types.links.find(item);
  if (link == types.links.end()) return std::nullopt;
  auto definition = types.definitions.find(link->second.source);
  if (definition == types.definitions.end() || !definition->second.assembly) return std::nullopt;
  return TypeBuildup{link->second.source, (link->second.local & typen::local_first) != 0};
}

std::optional<PlateContext> plate_context(const projekt::Book& book, std::uint32_t item) {
  auto n = detail_storey(book, item);
  if (!n) return std::nullopt;
  const gebaeude::House& house = *book.house;
  const gebaeude::Floor& floor = house.levels[*n];
  PlateContext c{.stairs = {},
                 .outline = floor.plate.outline,
                 .slab = floor.plate.slab,
                 .finish = floor.plate.finish,
                 .top = floor.plate.top,
                 .screed = floor.plate.screed,
                 .storey = *n,
                 .elevation = bezug::storey_elevation(house, *n),
                 .clear = floor.clear};
  // A stair joins storey `lower` to the one above, so storey 2 lists stairs with `lower` 2
  // (starting) and 1 (arriving).
  for (const stufen::Stair& s : house.stairs)
    if (s.lower == *n || s.lower + 1 == *n) c.stairs.push_back(s);
  return c;
}

DetailDraft make_detail_draft(const projekt::Book& book, const Basis& basis) {
  DetailDraft d;
  d.snapshot = book;
  d.basis = basis;
  // Cleared on the draft's own copy before the lookup uses it; the caller's basis keeps its value.
  d.basis.ff.reset();
  d.base = d.current = lookup_detail_record(book, d.basis);
  d.plate = plate_context(book, d.basis.id);
  return d;
}

}  // namespace ortval::detail
