/*
 * Applies the user's corner corrections to a measured room and derives what the plan draws from
 * it. Corrections are given in the plan, so each wall end is placed there, moved, and mapped back
 * to scan coordinates. The corrected room must pass its length and opening checks before wall axes
 * are computed from it. Openings are then laid along a single wall's axis, taken on the same side
 * of the face.
 */
#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Duzurazoruz/src/bestand/kontur/spans.hpp"

namespace ortval::laserscan::modell {
namespace {

using duzurazoruz::bestand::Room;
using duzurazoruz::bestand::Vec2;
using duzurazoruz::bestand::Wall;

// Radians per degree, the same literal as in `place_scan_point`, so the mapping back turns by
// exactly the angle of the mapping forward.
constexpr double degree = 0.017453292519943295;

Pt place(const Transform& t, const Vec2& p) {
  return place_scan_point(t, p[0], p[1]);
}

struct Line {
  Pt at, u;
};

// The face moved to the axis: A + (t/2)·(u.y, −u.x).
Line axis_line(const Transform& t, const Wall& w, double thick, double& length) {
  Pt a = place(t, w.a), b = place(t, w.b);
  double dx = b.x - a.x, dy = b.y - a.y;
  // The floor on the length keeps the division below defined: two coinciding ends give the
  // direction (0, 0) rather than NaN.
  length = std::max(std::hypot(dx, dy), 1e-12);
  Pt u{dx / length, dy / length};
  // With u = (1, 0) and a thickness of 0.2 the point moves by (0, −0.1).
  return {{a.x + thick / 2 * u.y, a.y - thick / 2 * u.x}, u};
}

}  // namespace

Vec2 shift_scan_point(const Transform& t, const Vec2& p, const Pt& offset) {
  Pt q = place(t, p);
  // Undoes `place_scan_point` step by step: offset and scale first, then the Y mirror, then the
  // rotation. With scale 1, angle 0 and both reference points at zero, (2, 3) lies at plan (2,
  // −3); an offset of (0.1, 0.2) gives (2.1, −2.8) and so scan (2.1, 2.8). The scale must not be
  // zero.
  double px = (q.x + offset.x - t.at.x) / t.scale, py = -(q.y + offset.y - t.at.y) / t.scale;
  double c = std::cos(t.angle * degree), s = std::sin(t.angle * degree);
  return {c * px + s * py + t.origin[0], -s * px + c * py + t.origin[1]};
}

grundlage::Result<Room> validate_scan_room_contour(const Choice& choice, const Room& room,
                                                   const Transform& t) {
  // The storey offset is the adoption's own test; with z = 0 against the room's floor it always holds.
  if (auto ok = check_room_choice(choice, room, 0.0, room.floor); !ok) return std::unexpected(ok.error());
  // The check above has made both wall lists equally long, which the indexing below relies on.
  Room derived = room;
  const std::size_t n = room.walls.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A wall ends where the next one starts, so it takes that wall's start offset and the shared
    // corner moves as one. The last wall wraps to the first in a closed room and uses `choice.end`
    // in an open chain.
    const Pt& end = i + 1 < n     ? choice.walls[i + 1].offset
                    : room.closed ? choice.walls[0].offset
                                  : choice.end;
    derived.walls[i].a = shift_scan_point(t, room.walls[i].a, choice.walls[i].offset);
    derived.walls[i].b = shift_scan_point(t, room.walls[i].b, end);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Wall& w = derived.walls[i];
    double length = std::hypot(w.b[0] - w.a[0], w.b[1] - w.a[1]);
    // Lengths are still in scan units here. The negated range also refuses NaN, and walls that are
    // not drawn are tested too.
    if (!(length >= 0.05 && length <= 10'000) || choice.walls[i].cuts.size() > 200)
      return grundlage::fail("Wand zu kurz oder zu viele Öffnungen.");
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Shape& shape = choice.walls[i];
    if (!shape.create) continue;
    const Wall& w = derived.walls[i];
    // Cuts are measured in the plan, so the wall length is scaled before they are compared with
    // it.
    double length = std::hypot(w.b[0] - w.a[0], w.b[1] - w.a[1]) * t.scale;
    for (const Cut& cut : shape.cuts) {
      if (cut.label != GapLabel::window && cut.label != GapLabel::door) continue;
      // On a wall of length 4, a cut from 3.2 with width 0.8 just fits, while width 0.81 is
      // refused. A NaN fails its comparison and is refused as well.
      bool inside = cut.width >= 0.01 && cut.width <= 100 && cut.start >= 0 &&
                    cut.start + cut.width <= length + 1e-6 && cut.height >= 0.01 && cut.height <= 100 &&
                    cut.sill >= 0 && cut.sill <= 100 && cut.sill + cut.height <= choice.height + 1e-6 &&
                    (cut.label != GapLabel::door || cut.sill <= 1e-6);
      if (!inside)
        return grundlage::fail("Öffnung außerhalb der Wand. Abstand, Breite, Brüstung und Höhe prüfen.");
    }
  }
  return derived;
}

grundlage::Result<DerivedWalls> area_plan_contour(const Choice& choice, const Room& room,
                                                  const Transform& t) {
  auto derived = validate_scan_room_contour(choice, room, t);
  if (!derived) return std::unexpected(derived.error());
  // The axes are found in the scan, where the thickness is in scan units, and only their ends are placed.
  std::vector<double> thickness;
  // Dividing by the scale cancels the multiplication in `place`: at scale 1.1, a thickness of 0.22
  // is 0.2 in the scan and 0.22 again in the plan.
  thickness.reserve(choice.walls.size());
  for (const Shape& shape : choice.walls) thickness.push_back(shape.thick / t.scale);
  auto axes = duzurazoruz::bestand::offset_wall_axes(*derived, thickness);
  if (!axes) return std::unexpected(axes.error());
  DerivedWalls out{std::move(*derived), {}};
  out.axes.reserve(axes->size());
  for (const auto& a : *axes) out.axes.push_back({place(t, {a[0], a[1]}), place(t, {a[2], a[3]})});
  return out;
}

PlanSegment opening_segment(const Cut& cut, const Wall& wall, const Transform& t, double thick) {
  double length = 0;
  Line axis = axis_line(t, wall, thick, length);
  // `cut.start` counts from the wall's end `a`. Nothing is clamped here; a cut beyond the wall
  // gives a segment beyond it.
  return {{axis.at.x + cut.start * axis.u.x, axis.at.y + cut.start * axis.u.y},
          {axis.at.x + (cut.start + cut.width) * axis.u.x, axis.at.y + (cut.start + cut.width) * axis.u.y}};
}

}  // namespace ortval::laserscan::modell
