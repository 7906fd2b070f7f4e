#pragma once
// What the stair plan pane's handles and its two-click redraw do to the designed run: pointer positions
// snapped to the 0.05 m grid, ends dragged along the axis the pointer leads, the run moved whole, and runs
// outside 0.5 to 24 m refused so that the last valid run stays.
#include "ortval-plan/src/modell/treppe/design.hpp"

namespace ortval::treppe {

// Screen pixels to plan metres on the 0.05 m grid (halves away from zero).
gebaeude::Pt snap_plan_point(gebaeude::Pt pointer, gebaeude::Pt origin, double scale);

// The axis-parallel end from `other` towards the snapped point: along X when the point is farther away in X.
gebaeude::Pt axis_end(gebaeude::Pt other, gebaeude::Pt snapped);

enum class StairHandle { start, end, middle };

// Applies one frame's drag of a handle to the design's current stair; false when the drag was refused.
bool drag_stair_handle(StairDesign& design, StairHandle handle, gebaeude::Pt snapped);

// One click of the two-click redraw: the first stores the start, the second sets the run and leaves the
// redraw mode when its length fits; false when a second click was refused.
bool redraw_click(StairDesign& design, gebaeude::Pt snapped);

}  // namespace ortval::treppe
