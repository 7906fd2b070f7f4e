#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ortval::laserscan::modell {
namespace {

using duzurazoruz::bestand::Room;
using duzurazoruz::bestand::Vec2;
using duzurazoruz::bestand::Wall;

constexpr double degree = 0.017453292519943295;

Pt place(const Transform& t, const Vec2& p) { return place_scan_point(t, p[0], p[1]); }

struct Line {
  Pt at, u;
};

// The face moved to the axis: A + (t/2)·(u.y, −u.x).
Line axis_line(const Transform& t, const Wall& w, double thick, double& length) {
  Pt a = place(t, w.a), b = place(t, w.b);
  double dx = b.x - a.x, dy = b.y - a.y;
  length = std::max(std::hypot(dx, dy), 1e-12);
  Pt u{dx / length, dy / length};
  return {{a.x + thick / 2 * u.y, a.y - thick / 2 * u.x}, u};
}

Pt meet(const Line& p, const Line& q, const Pt& fallback) {
  double cross = p.u.x * q.u.y - p.u.y * q.u.x;
  if (std::abs(cross) < 1e-9) return fallback;  // straight on: the two axes continue each other
  double s = ((q.at.x - p.at.x) * q.u.y - (q.at.y - p.at.y) * q.u.x) / cross;
  return {p.at.x + s * p.u.x, p.at.y + s * p.u.y};
}

}  // namespace

Vec2 shift_scan_point(const Transform& t, const Vec2& p, const Pt& offset) {
  Pt q = place(t, p);
  double px = (q.x + offset.x - t.at.x) / t.scale, py = -(q.y + offset.y - t.at.y) / t.scale;
  double c = std::cos(t.angle * degree), s = std::sin(t.angle * degree);
  return {c * px + s * py + t.origin[0], -s * px + c * py + t.origin[1]};
}

grundlage::Result<Room> validate_scan_room_contour(const Choice& choice, const Room& room, const Transform& t) {
  // The storey offset is the adoption's own test; with z = 0 against the room's floor it always holds.
  if (auto ok = check_room_choice(choice, room, 0.0, room.floor); !ok) return std::unexpected(ok.error());
  Room derived = room;
  const std::size_t n = room.walls.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Pt& end = i + 1 < n ? choice.walls[i + 1].offset : room.closed ? choice.walls[0].offset : choice.end;
    derived.walls[i].a = shift_scan_point(t, room.walls[i].a, choice.walls[i].offset);
    derived.walls[i].b = shift_scan_point(t, room.walls[i].b, end);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Wall& w = derived.walls[i];
    double length = std::hypot(w.b[0] - w.a[0], w.b[1] - w.a[1]);
    if (!(length >= 0.05 && length <= 10'000) || choice.walls[i].cuts.size() > 200)
      return grundlage::fail("Wand zu kurz oder zu viele Öffnungen.");
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Shape& shape = choice.walls[i];
    if (!shape.create) continue;
    const Wall& w = derived.walls[i];
    double length = std::hypot(w.b[0] - w.a[0], w.b[1] - w.a[1]) * t.scale;
    for (const Cut& cut : shape.cuts) {
      if (cut.label != GapClass::window && cut.label != GapClass::door) continue;
      bool inside = cut.width >= 0.01 && cut.width <= 100 && cut.start >= 0 &&
                    cut.start + cut.width <= length + 1e-6 && cut.height >= 0.01 && cut.height <= 100 &&
                    cut.sill >= 0 && cut.sill <= 100 && cut.sill + cut.height <= choice.height + 1e-6 &&
                    (cut.label != GapClass::door || cut.sill <= 1e-6);
      if (!inside)
        return grundlage::fail("Öffnung außerhalb der Wand. Abstand, Breite, Brüstung und Höhe prüfen.");
    }
  }
  return derived;
}

grundlage::Result<DerivedWalls> area_plan_contour(const Choice& choice, const Room& room, const Transform& t) {
  auto derived = validate_scan_room_contour(choice, room, t);
  if (!derived) return std::unexpected(derived.error());
  const std::size_t n = derived->walls.size();
  std::vector<Line> lines(n);
  std::vector<double> lengths(n);
  for (std::size_t i = 0; i < n; ++i) lines[i] = axis_line(t, derived->walls[i], choice.walls[i].thick, lengths[i]);
  auto end_of = [&](std::size_t i) {
    return Pt{lines[i].at.x + lengths[i] * lines[i].u.x, lines[i].at.y + lengths[i] * lines[i].u.y};
  };
  DerivedWalls out{std::move(*derived), {}};
  out.axes.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    out.axes[i].a = lines[i].at;
    out.axes[i].b = end_of(i);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 == n && !out.room.closed) break;
    std::size_t j = (i + 1) % n;
    Pt mid{(end_of(i).x + lines[j].at.x) / 2, (end_of(i).y + lines[j].at.y) / 2};
    Pt corner = meet(lines[i], lines[j], mid);
    out.axes[i].b = corner;
    out.axes[j].a = corner;
  }
  return out;
}

PlanSegment opening_segment(const Cut& cut, const Wall& wall, const Transform& t, double thick) {
  double length = 0;
  Line axis = axis_line(t, wall, thick, length);
  return {{axis.at.x + cut.start * axis.u.x, axis.at.y + cut.start * axis.u.y},
          {axis.at.x + (cut.start + cut.width) * axis.u.x, axis.at.y + (cut.start + cut.width) * axis.u.y}};
}

}  // namespace ortval::laserscan::modell
