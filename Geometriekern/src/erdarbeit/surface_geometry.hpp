#pragma once
// Private to erdarbeit: the plan tests shared by the surface checks, heights and the earthwork overlay.
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"
#include "Geometriekern/src/integral/integral.hpp"

namespace geometriekern::erdarbeit::detail {

using integral::CompensatedSum;

inline double cross(double ax, double ay, double bx, double by) {
  return ax * by - ay * bx;
}

// Twice the signed area, taken relative to the first point so that large coordinates keep their digits.
template <class P>
double doubled_signed_area(const std::vector<P>& poly) {
  CompensatedSum sum;
  if (poly.size() < 3) return 0.0;
  const double ox = poly[0].x;
  const double oy = poly[0].y;
  for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
    sum.add(cross(poly[i].x - ox, poly[i].y - oy, poly[i + 1].x - ox, poly[i + 1].y - oy));
  }
  return sum.value();
}

// Point in triangle with 1e-10 slack; points on an edge count as inside.
inline bool point_in_triangle(const SurfaceTriangle& t, double x, double y) {
  constexpr double kSlack = 1e-10;
  if (!(x >= t.bounds.min_x - kSlack && x <= t.bounds.max_x + kSlack && y >= t.bounds.min_y - kSlack &&
        y <= t.bounds.max_y + kSlack)) {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    const Point& a = t.corners[i];
    const Point& b = t.corners[(i + 1) % 3];
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    if (!(cross(ex, ey, x - a.x, y - a.y) >= -kSlack * std::hypot(ex, ey))) return false;
  }
  return true;
}

// A corner gives its stored height exactly; elsewhere the plane through the first corner.
inline double height_on(const SurfaceTriangle& t, double x, double y) {
  for (int i = 0; i < 3; ++i) {
    if (t.corners[i].x == x && t.corners[i].y == y) return t.heights[i];
  }
  return t.heights[0] + t.slope_x * (x - t.corners[0].x) + t.slope_y * (y - t.corners[0].y);
}

inline bool bounds_overlap(const Bounds& a, const Bounds& b, double slack) {
  return a.min_x <= b.max_x + slack && b.min_x <= a.max_x + slack && a.min_y <= b.max_y + slack &&
         b.min_y <= a.max_y + slack;
}

// Index pairs (i, j) whose boxes meet within `slack`, i into `a` and j into `b` (or i < j within `a` alone
// when `b` is empty), in ascending order. A grid of buckets over the boxes' extent finds them, so that a
// surface of small triangles costs little however its rows line up; every box entered into a bucket and
// every pair looked at in a bucket takes one unit of `budget`. When the buckets run out, the sweep by min x
// looks again with the whole budget; when that runs out too, `exhausted` is set and `pairs` holds what the
// sweep found before, in its order, so that a fault among them is still the one reported.
struct MeetingPairs {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  bool exhausted{};
};
MeetingPairs meeting_pairs(const std::vector<SurfaceTriangle>& a, const std::vector<SurfaceTriangle>& b,
                           double slack, std::uint64_t& budget);

// The plan overlap of triangle a with triangle b (Sutherland–Hodgman against b's counter-clockwise
// edges); empty when fewer than three points remain.
std::vector<Point> clip_triangle(const SurfaceTriangle& a, const SurfaceTriangle& b);

}  // namespace geometriekern::erdarbeit::detail
