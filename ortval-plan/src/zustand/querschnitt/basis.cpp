/*
 * Works out which components of a section can carry a detail drawing. A cut is reduced to distinct
 * item ids, each id is tried as a basis, and collect_free_detail_bases gathers those that pass.
 * Nothing is stored here; the results depend on the plan and model handed in.
 */
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/netze/modell/section_line.hpp"

namespace ortval::querschnitt {

std::optional<detail::Basis> detail_basis_of_item(const gebaeude::Items& plan, const projekt::Book& model,
                                                  std::uint32_t id) {
  std::optional<detail::Basis> basis = gebaeude::wall_figures(plan, id);
  if (!basis) return std::nullopt;
  const detail::Spec spec = detail::lookup_detail_record(model, *basis);
  const double layers =
      double(spec.core) + double(spec.insulation) + double(spec.inside) + double(spec.outside);
  // Layers of 175, 160, 15 and 15 add up to 365 and pass for a thickness of 365, while 365.1 is
  // refused. Written as a negated "less than", the test also refuses a sum that is not a number.
  if (!(std::abs(layers - double(basis->thickness)) < 0.05)) return std::nullopt;
  // The layout is computed only to learn whether the build-up fits; its geometry is discarded.
  if (!detail::layout_detail_geometry(spec, *basis)) return std::nullopt;
  return basis;
}

std::vector<std::uint32_t> distinct_cut_ids(const kontrolle::SectionCut& cut) {
  // An opening piece contributes two ids and a wall cut into several pieces repeats its own, hence
  // the pass through unique_item_ids at the end.
  std::vector<std::uint32_t> ids;
  for (const kontrolle::CutWall& piece : cut.walls) {
    if (piece.kind == kontrolle::CutKind::opening) ids.push_back(piece.opening);
    ids.push_back(piece.wall);
  }
  return unique_item_ids(ids);
}

std::vector<std::uint32_t> unique_item_ids(const std::vector<std::uint32_t>& components) {
  std::vector<std::uint32_t> ids;
  for (const std::uint32_t id : components)
    if (std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
  return ids;
}

std::vector<detail::Basis> collect_free_detail_bases(const gebaeude::Items& plan, const projekt::Book& model,
                                                     const std::vector<std::uint32_t>& components,
                                                     std::optional<std::uint32_t> selected) {
  std::vector<detail::Basis> out;
  for (const std::uint32_t id : unique_item_ids(components)) {
    // With a wall selected, its windows never enter the list, so the wall keeps its base basis. A
    // selected id that is not among the components gives an empty list.
    if (selected && *selected != id) continue;
    if (auto basis = detail_basis_of_item(plan, model, id)) out.push_back(std::move(*basis));
  }
  std::erase_if(out, [&](const detail::Basis& b) {
    return b.id == b.wall && std::ranges::any_of(out, [&](const detail::Basis& w) {
             return w.id != w.wall && w.wall == b.wall;
           });
  });
  return out;
}

gebaeude::Axis middle_section_line(const gebaeude::Items& items, bool vertical) {
  const auto [a, b] = netze::default_section_line(items, vertical);
  return {a, b};
}

}  // namespace ortval::querschnitt
