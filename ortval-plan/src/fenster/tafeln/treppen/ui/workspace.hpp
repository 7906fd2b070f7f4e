#pragma once
// The panes of the stair workspace: the plan pane with the run's handles and its two-click redraw, the
// longitudinal section whose slab edge snaps to the treads, and the strip of five figures. Each edits only
// the open design; the model changes when the design is adopted.
#include <imgui.h>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"

namespace ortval::treppen {

struct PaneRect {
  ImVec2 min, max;
};

// Storey lower (+ 1 in the upper view) fitted into the pane; `model` gives the item painter its build-ups.
void show_stair_plan_handles(PaneRect rect, const projekt::Book& model, const gebaeude::Items& working,
                             treppe::StairDesign& design);

// The design's storey and the one above must exist.
void show_stair_editor(PaneRect rect, const gebaeude::House& house, treppe::StairDesign& design);
void stair_dimension_rows(PaneRect rect, const gebaeude::House& house, const treppe::StairDesign& design);

// The plan pane's fit of a storey box: pixels per metre and the origin of plan (0, 0).
struct PlanFit {
  float scale{}, origin_x{}, origin_y{};
};
PlanFit fit_plan_box(PaneRect rect, double min_x, double min_y, double max_x, double max_y);

// The section's pixels per metre for storey height H and run length L.
float section_scale(PaneRect rect, double storey_height, double run_length);

}  // namespace ortval::treppen