#pragma once
// The detail basis of a component in the section (a window's sill junction or a wall's base junction) and
// the free junctions of a section, as the section sheet and the detail orders use them. Pure.
#include <cstdint>
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"

namespace ortval::querschnitt {

// The component's figures from `plan` with its effective build-up; none for items without wall figures,
// a build-up whose four layers miss the wall thickness by 0.05 mm or more, or one that does not fit its
// wall or opening.
std::optional<detail::Basis> detail_basis_of_item(const gebaeude::Items& plan, const projekt::Book& model,
                                                  std::uint32_t id);

// The item ids a cut meets, in first order of appearance: each opening before its wall.
std::vector<std::uint32_t> distinct_cut_ids(const kontrolle::SectionCut& cut);

// The distinct item ids of the section components in the order they first appear.
std::vector<std::uint32_t> unique_item_ids(const std::vector<std::uint32_t>& components);

// The bases of the components (only `selected` when given), in their order; a wall whose window carries a
// sill basis in the list loses its own base basis.
std::vector<detail::Basis> collect_free_detail_bases(const gebaeude::Items& plan, const projekt::Book& model,
                                                     const std::vector<std::uint32_t>& components,
                                                     std::optional<std::uint32_t> selected);

// The middle sections through the middle of the walls' end points, 1 m beyond them on either side; without
// walls over x 0 … 12, y 0 … 8. The horizontal one is the section line when none is set.
gebaeude::Axis middle_section_line(const gebaeude::Items& items, bool vertical);
inline gebaeude::Axis default_section_line(const gebaeude::Items& items) {
  return middle_section_line(items, false);
}

}  // namespace ortval::querschnitt
