#pragma once
// Small building blocks of sheets and detail drawings, and the plan book a project starts with.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/numbers/total_order.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/papier/sheet.hpp"

namespace ortval::blatt {

void push_filled_rectangle(papier::DrawingList& items, float x0, float y0, float x1, float y1,
                           std::uint32_t colour);
void push_segment(papier::DrawingList& items, float x1, float y1, float x2, float y2, float width,
                  std::uint32_t colour);

// Plan elements (x0, y0, x1, y1; Y down) sorted stably so that an elevation from `direction` (0 south,
// 1 west, 2 north, 3 east) painted in list order draws far before near.
using PlanElement = std::array<double, 4>;
double elevation_depth(const PlanElement& element, int direction);  // ascending: far to near
void elevation_paint_order(std::vector<PlanElement>& elements, int direction);
// The same order for anything `ends` turns into its plan element (the walls of an elevation).
template <class T, class Ends>
void elevation_paint_order(std::vector<T>& elements, int direction, const Ends& ends) {
  std::stable_sort(elements.begin(), elements.end(), [&](const T& a, const T& b) {
    return grundlage::numbers::total_less(elevation_depth(ends(a), direction),
                                          elevation_depth(ends(b), direction));
  });
}

// The detail kinds (0 sill, 1 jamb, 2 head, 3 base, 4 slab edge) that can be drawn for a component, in
// ascending order: the opening junctions for a window, base on the first storey, slab edge above it.
std::vector<std::uint8_t> applicable_detail_kinds(const detail::Basis& reference, const projekt::Book& model);
// The same rule for a component given by whether it is an opening, whether the project has a house and the
// storey that holds it: without a house both wall kinds.
std::vector<std::uint8_t> detail_kinds_for(bool opening, bool has_house, std::size_t storey);

// The drawing of one detail kind, started from an empty drawing.
detail_ui::DetailPicture draw_detail(std::uint8_t kind, const detail::Spec& spec,
                                     const detail::Basis& reference);

// One sheet "A-01" "Übersicht" with a plan view of the active storey.
planbuch::Sheets new_plan_book(const projekt::Book& model);

// The default plan book with a reveal detail of item 125 on its first sheet (renamed, A2), an upper-storey
// plan "A-02" and a building section "A-03" of the active storey. The default book must have a sheet.
planbuch::Sheets build_sample_plan_book(const projekt::Book& model);

}  // namespace ortval::blatt
