/*
 * Turns snapped pointer positions into changes of the design's run. Dragged ends and redrawn runs
 * pass through axis_end and the length check before anything is written, so a refusal leaves the
 * run untouched.
 */
#include "ortval-plan/src/modell/treppe/handles.hpp"

#include <cmath>

namespace ortval::treppe {
namespace {

// Grid points are binary fractions: 0.65 to 1.15 measures 0.4999… and is still a run of 0.5 m.
bool fits(gebaeude::Pt a, gebaeude::Pt b) {
  const double l = std::hypot(b.x - a.x, b.y - a.y);
  return l >= 0.5 - 1e-9 && l <= 24 + 1e-9;
}

}  // namespace

gebaeude::Pt snap_plan_point(gebaeude::Pt pointer, gebaeude::Pt origin, double scale) {
  // A pointer 37 px from the origin at 50 px per metre is at 0.74 m; 0.74 × 20 = 14.8 rounds to
  // 15, giving 0.75 m.
  return {std::round((pointer.x - origin.x) / scale * 20) / 20,
          std::round((pointer.y - origin.y) / scale * 20) / 20};
}

gebaeude::Pt axis_end(gebaeude::Pt other, gebaeude::Pt snapped) {
  // On a tie the run goes along Y.
  if (std::abs(snapped.x - other.x) > std::abs(snapped.y - other.y)) return {snapped.x, other.y};
  return {other.x, snapped.y};
}

bool drag_stair_handle(StairDesign& d, StairHandle handle, gebaeude::Pt snapped) {
  stufen::Stair& st = d.current;
  if (!std::isfinite(snapped.x) || !std::isfinite(snapped.y)) return false;
  if (handle == StairHandle::middle) {
    // The midpoint lands on the snapped point and both ends shift equally, so the length needs no
    // check. The ends themselves may leave the grid.
    const gebaeude::Pt mid{(st.start.x + st.end.x) / 2, (st.start.y + st.end.y) / 2};
    const double dx = snapped.x - mid.x, dy = snapped.y - mid.y;
    st.start = {st.start.x + dx, st.start.y + dy};
    st.end = {st.end.x + dx, st.end.y + dy};
    return true;
  }
  gebaeude::Pt& moving = handle == StairHandle::start ? st.start : st.end;
  const gebaeude::Pt other = handle == StairHandle::start ? st.end : st.start;
  const gebaeude::Pt next = axis_end(other, snapped);
  if (!fits(other, next)) return false;
  moving = next;
  return true;
}

bool redraw_click(StairDesign& d, gebaeude::Pt snapped) {
  if (!std::isfinite(snapped.x) || !std::isfinite(snapped.y)) return false;
  if (!d.redraw_step) {
    d.redraw_step = snapped;
    return true;
  }
  const gebaeude::Pt first = *d.redraw_step;
  const gebaeude::Pt end = axis_end(first, snapped);
  // A refused click keeps the stored start, so the next click is again tried as the end.
  if (!fits(first, end)) return false;
  d.current.start = first;
  d.current.end = end;
  d.redraw = false;
  d.redraw_step.reset();
  return true;
}

}  // namespace ortval::treppe
