/*
 * Decides which model point a click in the plan stands for. snap_pointer starts from the raw
 * pointer, lets the item index replace it by a nearby snap point, may then move the result onto a
 * horizontal or vertical through the step's first point, and last derives the shown label from the
 * final kind. It changes no state and searches the index as it stands.
 */
#include "ortval-plan/src/fenster/studio/feld/fang.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <cmath>

namespace ortval::studio {
namespace {

// Horizontal when the pointer lies farther along x than along y from the start, else vertical (a tie
// locks to the vertical).
gebaeude::Pt axis_lock(gebaeude::Pt p, gebaeude::Pt start) {
  if (std::abs(p.x - start.x) > std::abs(p.y - start.y)) return {p.x, start.y};
  return {start.x, p.y};
}

}  // namespace

SnappedPointer snap_pointer(const app::EditorState& s, const SnapInput& in) {
  bool lock_request = s.view.ortho_enabled || in.shift;
  SnappedPointer out{in.raw, "Frei", ""};
  bool automatic_axis = false;
  if (s.view.snap_enabled && !in.alt && in.sensing) {
    // The tolerance is divided by the zoom to get metres: at 100 points per metre, 8 points are
    // 0.08 m.
    kern::SnapPoint p = s.view.plan_index.find_snap_point(app::shown_items(s),
                                                          in.raw.x,
                                                          in.raw.y,
                                                          8.0 / s.view.zoom,
                                                          s.view.grid_step,
                                                          in.dragged.has_value(),
                                                          in.dragged.value_or(0));
    out.point = p.point;
    out.kind = p.label;
  }
  // The requested lock works on the snapped point, whatever its kind, and Alt does not cancel it:
  // start (1, 1) and snap (4, 2) give (4, 1). The automatic axis below yields to Alt and to
  // stronger snaps such as endpoints.
  if (s.project_view.step_start && lock_request) {
    out.point = axis_lock(out.point, *s.project_view.step_start);
    out.kind = "Achse";
  } else if (s.project_view.step_start && s.view.tool == std::uint8_t(gebaeude::Kind::wall) && !in.alt &&
             (out.kind == "Frei" || out.kind == "Kante" || out.kind == "Raster") &&
             std::min(std::abs(out.point.x - s.project_view.step_start->x),
                      std::abs(out.point.y - s.project_view.step_start->y)) < 4.0 / s.view.zoom) {
    out.point = axis_lock(out.point, *s.project_view.step_start);
    out.kind = "Achse";
    automatic_axis = true;
  }
  if (out.kind == "Achse")
    out.label = automatic_axis ? "Wandachse" : "Orthogonal";
  else if (out.kind == "Mitte")
    out.label = "Mittelpunkt";
  else if (out.kind == "Frei")
    out.label = in.alt ? "Frei · Alt" : (!s.view.snap_enabled ? "Fang aus" : "Frei");
  else
    out.label = out.kind;
  return out;
}

}  // namespace ortval::studio
