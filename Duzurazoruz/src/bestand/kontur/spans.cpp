/*
 * Works in plan view on walls given by their end points a and b. Small helpers supply direction,
 * length, wall coordinates, lean and signed area, and offset_wall_axes uses them to turn measured
 * faces into wall axes. It does so in passes: shift every face, intersect neighbouring lines,
 * replace the ends, then check lengths and outline. Nothing is kept between calls, and a room that
 * fails a check yields an error and no axes.
 */
#include "Duzurazoruz/src/bestand/kontur/spans.hpp"

#include <algorithm>
#include <cmath>

#include "Duzurazoruz/src/bestand/kontur/chains.hpp"

namespace duzurazoruz::bestand {
namespace {

double cross2(const Vec2& a, const Vec2& b) {
  return a[0] * b[1] - a[1] * b[0];
}

}  // namespace

// The lower bound on the length avoids a division by zero: a wall whose ends coincide gives (0,
// 0), not NaN.
Vec2 span_direction(const Wall& w) {
  const Vec2 ab{w.b[0] - w.a[0], w.b[1] - w.a[1]};
  const double l = std::max(std::hypot(ab[0], ab[1]), 1e-14);
  return {ab[0] / l, ab[1] / l};
}

double span_length_2d(const Wall& w) {
  return std::hypot(w.b[0] - w.a[0], w.b[1] - w.a[1]);
}

Vec3 wall_local_coordinates(const Wall& w, const Vec3& p, double z0) {
  const Vec2 u = span_direction(w);
  const double dx = p[0] - w.a[0], dy = p[1] - w.a[1];
  return {dx * u[0] + dy * u[1], p[2] - z0, u[0] * dy - u[1] * dx};
}

// Solves n · (s · left + up) = 0 for the sideways step s. With u = (1, 0) and n = (0, 1, −0.05)
// the denominator is 1 and the lean 0.05, or 5 cm per metre.
double wall_lean_per_metre(const Wall& w) {
  const Vec2 u = span_direction(w);
  const Vec3& n = w.plane.normal;
  const double denominator = u[0] * n[1] - u[1] * n[0];
  if (!(std::fabs(denominator) >= 1e-10)) return 0;
  return -n[2] / denominator;
}

double shoelace_area(const std::vector<Vec2>& points) {
  if (points.size() < 3) return 0;
  double twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2 &p = points[i], &q = points[(i + 1) % points.size()];
    twice += p[0] * q[1] - q[0] * p[1];
  }
  return twice / 2;
}

grundlage::Result<std::vector<AxisSegment>> offset_wall_axes(const Room& room,
                                                             const std::vector<double>& thickness) {
  const auto& walls = room.walls;
  const std::size_t n = walls.size();
  if (thickness.size() != n) return grundlage::fail("Für jede Wand eine zulässige Dicke angeben.");
  for (double t : thickness)
    if (!(t >= 0.02 && t <= 2)) return grundlage::fail("Für jede Wand eine zulässige Dicke angeben.");
  std::vector<AxisSegment> axes(n);
  std::vector<Vec2> direction(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 u = span_direction(walls[i]);
    const Vec2 left{-u[1] * thickness[i] / 2, u[0] * thickness[i] / 2};
    direction[i] = u;
    axes[i] = {
        walls[i].a[0] + left[0], walls[i].a[1] + left[1], walls[i].b[0] + left[0], walls[i].b[1] + left[1]};
  }
  // An open chain has one joint fewer than walls, so its two free ends keep the plain offset.
  const std::size_t joints = room.closed ? n : (n == 0 ? 0 : n - 1);
  // Joint k joins wall k (its end) to the next wall (its start); the moved lines are intersected before any
  // axis end is replaced, so every joint works from the walls' own moved faces.
  std::vector<Vec2> meet(joints);
  for (std::size_t k = 0; k < joints; ++k) {
    const std::size_t i = k, j = (k + 1) % n;
    const Wall &w1 = walls[i], &w2 = walls[j];
    if (std::hypot(w1.b[0] - w2.a[0], w1.b[1] - w2.a[1]) > 0.00001)
      return grundlage::fail("Offene Ecke in der Wandfolge.");
    const Vec2 &u1 = direction[i], &u2 = direction[j];
    const double c = cross2(u1, u2);
    // For unit directions c is the sine of the angle between the walls, so corners within about
    // 2.9° of straight are refused before the division by c.
    if (!(std::fabs(c) > 0.05))
      return grundlage::fail("Fast parallele Nachbarflächen. Den Anschluss von Hand prüfen.");
    const Vec2 p{axes[i][0], axes[i][1]}, q{axes[j][0], axes[j][1]};
    const double t = cross2({q[0] - p[0], q[1] - p[1]}, u2) / c;
    const Vec2 x{p[0] + t * u1[0], p[1] + t * u1[1]};
    // With thicknesses of 0.2 and 0.3 m the axes may meet at most 1 m from the measured corner.
    if (!(std::hypot(x[0] - w1.b[0], x[1] - w1.b[1]) <= 2 * (thickness[i] + thickness[j])))
      return grundlage::fail("Die Achsen laufen an der Ecke zu weit auseinander.");
    meet[k] = x;
  }
  for (std::size_t k = 0; k < joints; ++k) {
    const std::size_t i = k, j = (k + 1) % n;
    axes[i][2] = meet[k][0], axes[i][3] = meet[k][1];
    axes[j][0] = meet[k][0], axes[j][1] = meet[k][1];
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Measured along the original direction, so an axis whose ends have swapped places comes out
    // negative and fails too.
    const double along =
        (axes[i][2] - axes[i][0]) * direction[i][0] + (axes[i][3] - axes[i][1]) * direction[i][1];
    if (!(along > 0.04)) return grundlage::fail("Die Wanddicke schließt die Nische. Dicke oder Ecke prüfen.");
  }
  if (room.closed) {
    std::vector<Vec2> starts;
    for (const auto& a : axes) starts.push_back({a[0], a[1]});
    // A negative area means clockwise with y up, which puts the left side, where the axes were
    // moved, outside the room.
    if (!is_simple_contour(starts) || !(shoelace_area(starts) < 0))
      return grundlage::fail("Die versetzte Wandkontur überschneidet sich.");
  }
  return axes;
}

}  // namespace duzurazoruz::bestand
