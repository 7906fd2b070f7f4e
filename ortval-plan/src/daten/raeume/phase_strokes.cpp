/*
 * Fits a storey's box into a sketch rectangle and then hands out one stroke per call, using up the
 * entries in the state as it goes.
 */
#include "ortval-plan/src/daten/raeume/phase_strokes.hpp"

#include <algorithm>

namespace ortval::raeume {

SketchTransform sketch_transform(SketchBox target, SketchBox box) {
  // The added metre leaves a margin and keeps a box without extent from dividing by zero. A 9 × 4
  // m box in a 100 × 100 target gives min(100/5, 100/10) = 10.
  const float k = std::min((target.max_y - target.min_y) / (box.max_y - box.min_y + 1),
                           (target.max_x - target.min_x) / (box.max_x - box.min_x + 1));
  return {target, box, k};
}

std::optional<PhaseStroke> next_phase_stroke(PhaseStrokeState& s) {
  using gebaeude::Kind;
  const SketchTransform& t = s.transform;
  const float bx = (t.box.min_x + t.box.max_x) / 2, by = (t.box.min_y + t.box.max_y) / 2;
  const float tx = (t.target.min_x + t.target.max_x) / 2, ty = (t.target.min_y + t.target.max_y) / 2;
  auto map_x = [&](double x) { return (float(x) - bx) * t.k + tx; };
  auto map_y = [&](double y) { return (float(y) - by) * t.k + ty; };
  while (!s.entries.empty()) {
    const PhaseEntry& e = s.entries.front();
    // Taken off before the filters, so skipped entries are not seen again. The reference stays
    // valid because the span does not own the entries; the returned stroke points to them as well.
    s.entries = s.entries.subspan(1);
    if (e.storey != s.storey) continue;
    if (e.target != s.target && !(s.target && !e.target && e.status == "bleibt")) continue;
    PhaseStroke stroke{&e, map_x(e.a.x), map_y(e.a.y), 0, 0, 0};
    // Lights and air items become a stroke of zero length at their first point.
    const bool dot = e.kind == Kind::light || e.kind == Kind::air;
    stroke.x1 = dot ? stroke.x0 : map_x(e.b.x);
    stroke.y1 = dot ? stroke.y0 : map_y(e.b.y);
    const float width = e.kind == Kind::wall ? float(e.thick) * t.k : e.thin ? 3.0f : 6.0f;
    // Only walls can be affected: 0.1 m at k = 10 would be 1 wide and is raised to 2.
    stroke.width = std::clamp(width, 2.0f, 40.0f);
    return stroke;
  }
  return std::nullopt;
}

}  // namespace ortval::raeume
