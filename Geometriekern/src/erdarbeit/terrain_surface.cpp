/*
 * Turns a list of raw terrain triangles into a checked surface and answers height queries on it.
 * Each input triangle is validated, brought to counter-clockwise order and given its plane slopes;
 * the list is then sorted by left extent, and the pairs whose boxes meet are tested for plan
 * overlap and for heights that disagree. The first fault ends the build, so area and extents are
 * summed only once every found pair has passed.
 */
#include <algorithm>
#include <cmath>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"
#include "Geometriekern/src/erdarbeit/surface_geometry.hpp"

namespace geometriekern::erdarbeit {
namespace detail {

std::vector<Point> clip_triangle(const SurfaceTriangle& a, const SurfaceTriangle& b) {
  std::vector<Point> poly;
  if (!bounds_overlap(a.bounds, b.bounds, 0.0)) return poly;
  poly.assign(a.corners.begin(), a.corners.end());
  std::vector<Point> next;
  std::vector<double> side;
  for (int e = 0; e < 3; ++e) {
    const Point& p = b.corners[e];
    const Point& q = b.corners[(e + 1) % 3];
    const double ex = q.x - p.x;
    const double ey = q.y - p.y;
    // The cross product is edge length times distance from the edge line, so this band is a
    // distance of 1e-10 whatever the edge's length. Points inside it count as lying on the line
    // and never produce an intersection point.
    const double zero_band = std::hypot(ex, ey) * 1e-10;
    side.resize(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const double s = cross(ex, ey, poly[i].x - p.x, poly[i].y - p.y);
      side[i] = std::abs(s) <= zero_band ? 0.0 : s;
    }
    next.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const std::size_t prev = i == 0 ? poly.size() - 1 : i - 1;
      const double s = side[prev];
      const double s2 = side[i];
      if ((s < 0.0 && s2 > 0.0) || (s > 0.0 && s2 < 0.0)) {
        // The signs differ here, so s - s2 cannot be zero. With s = -1 and s2 = 3 the fraction is
        // -1 / -4 = 0.25 of the way from prev to i.
        next.push_back({poly[prev].x + (poly[i].x - poly[prev].x) * s / (s - s2),
                        poly[prev].y + (poly[i].y - poly[prev].y) * s / (s - s2)});
      }
      // Points on the line are kept. Two triangles that share just an edge therefore end with two
      // points, which the size check below turns into an empty overlap.
      if (!(s2 < 0.0)) next.push_back(poly[i]);
    }
    poly.swap(next);
    if (poly.size() < 3) {
      poly.clear();
      return poly;
    }
  }
  return poly;
}

}  // namespace detail

namespace {

using detail::CompensatedSum;

constexpr double kPlanLimit = 1'000'000.0;
constexpr double kHeightLimit = 100'000.0;
constexpr double kHeightAgreement = 1e-7;

std::unexpected<EarthworkError> error(EarthworkErrorCode code) {
  return std::unexpected(EarthworkError{code});
}

std::expected<SurfaceTriangle, EarthworkError> check_triangle(const InputTriangle& in, std::uint32_t id) {
  for (const TerrainCorner& c : in.corners) {
    // Written as "not within" so that a NaN fails as well.
    if (!(std::abs(c.x) <= kPlanLimit) || !(std::abs(c.y) <= kPlanLimit) ||
        !(std::abs(c.z) <= kHeightLimit)) {
      return error(EarthworkErrorCode::InvalidCoordinates);
    }
  }
  TerrainCorner c0 = in.corners[0];
  TerrainCorner c1 = in.corners[1];
  TerrainCorner c2 = in.corners[2];
  double d = detail::cross(c1.x - c0.x, c1.y - c0.y, c2.x - c0.x, c2.y - c0.y);
  // Swapping whole corners carries the heights along. clip_triangle and point_in_triangle both
  // rely on the counter-clockwise order made here.
  if (d < 0.0) {
    std::swap(c1, c2);
    d = -d;
  }
  SurfaceTriangle t;
  t.bounds = {std::min({c0.x, c1.x, c2.x}),
              std::min({c0.y, c1.y, c2.y}),
              std::max({c0.x, c1.x, c2.x}),
              std::max({c0.y, c1.y, c2.y})};
  const double diagonal = std::hypot(t.bounds.max_x - t.bounds.min_x, t.bounds.max_y - t.bounds.min_y);
  // The second limit grows with the triangle: a diagonal of 1000 needs d above 1e-5. Passing also
  // guarantees a non-zero divisor for the slopes.
  if (d <= 1e-11 || d <= 1e-8 * diagonal) {
    return std::unexpected(EarthworkError{EarthworkErrorCode::Sliver, id});
  }
  t.corners = {Point{c0.x, c0.y}, Point{c1.x, c1.y}, Point{c2.x, c2.y}};
  t.heights = {c0.z, c1.z, c2.z};
  // Cramer's rule for the plane through the three corners. Corners (0,0,0), (2,0,1), (0,2,0) give
  // d = 4 and slope_x = (2·1 - 0·0) / 4 = 0.5.
  t.slope_x = ((c2.y - c0.y) * (c1.z - c0.z) - (c1.y - c0.y) * (c2.z - c0.z)) / d;
  t.slope_y = ((c1.x - c0.x) * (c2.z - c0.z) - (c2.x - c0.x) * (c1.z - c0.z)) / d;
  t.id = id;
  t.area = d / 2.0;
  return t;
}

// Overlap and edge agreement of one pair whose bounds meet.
std::optional<EarthworkError> check_pair(const SurfaceTriangle& a, const SurfaceTriangle& b) {
  const std::vector<Point> overlap = detail::clip_triangle(a, b);
  const double overlap_area = std::abs(detail::doubled_signed_area(overlap)) / 2.0;
  // Up to an area of 1 the limit is a fixed 1e-10; above that it grows with the smaller triangle,
  // since rounding in the clipped area grows too.
  if (overlap_area > std::max(1e-10, 1e-10 * std::min(a.area, b.area))) {
    return EarthworkError{EarthworkErrorCode::Overlap, a.id, b.id};
  }
  // Testing the corners of both triangles also catches a corner that lies in the middle of the
  // other's edge. Heights are linear along an edge, so agreement at the ends of a shared stretch
  // carries over to the points between.
  for (const SurfaceTriangle* owner : {&a, &b}) {
    for (const Point& p : owner->corners) {
      if (!detail::point_in_triangle(a, p.x, p.y) || !detail::point_in_triangle(b, p.x, p.y)) continue;
      const double za = detail::height_on(a, p.x, p.y);
      const double zb = detail::height_on(b, p.x, p.y);
      if (!(std::abs(za - zb) <= kHeightAgreement)) {
        return EarthworkError{EarthworkErrorCode::EdgeConflict, a.id, b.id};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<TerrainSurface, EarthworkError> build_surface(const std::vector<InputTriangle>& triangles) {
  if (triangles.empty()) return error(EarthworkErrorCode::NoTriangles);
  if (triangles.size() > kMaxSurfaceTriangles) return error(EarthworkErrorCode::TooMany);

  TerrainSurface surface;
  surface.triangles.reserve(triangles.size());
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    auto t = check_triangle(triangles[i], static_cast<std::uint32_t>(i));
    if (!t) return std::unexpected(t.error());
    surface.triangles.push_back(*t);
  }
  // Sorting moves triangles away from their input positions; the id keeps the input index for
  // error reports, and as tie-breaker it makes the order unique.
  std::sort(surface.triangles.begin(),
            surface.triangles.end(),
            [](const SurfaceTriangle& l, const SurfaceTriangle& r) {
              if (kurve::total_less(l.bounds.min_x, r.bounds.min_x)) return true;
              if (kurve::total_less(r.bounds.min_x, l.bounds.min_x)) return false;
              return l.id < r.id;
            });

  const auto& tris = surface.triangles;
  std::uint64_t budget = kWorkBudget;
  // The empty second list asks for pairs within tris itself. The slack equals the one in
  // point_in_triangle, so triangles that merely touch are still compared.
  const auto found = detail::meeting_pairs(tris, {}, 1e-10, budget);
  // The pairs looked at before the budget ran out are checked first: a fault among them is reported.
  for (const auto& [i, j] : found.pairs)
    if (auto fault = check_pair(tris[i], tris[j])) return std::unexpected(*fault);
  if (found.exhausted) return error(EarthworkErrorCode::TooMany);

  CompensatedSum area;
  surface.min_x = surface.min_y = surface.min_z = INFINITY;
  surface.max_x = surface.max_y = surface.max_z = -INFINITY;
  for (const SurfaceTriangle& t : tris) {
    area.add(t.area);
    surface.min_x = std::min(surface.min_x, t.bounds.min_x);
    surface.min_y = std::min(surface.min_y, t.bounds.min_y);
    surface.max_x = std::max(surface.max_x, t.bounds.max_x);
    surface.max_y = std::max(surface.max_y, t.bounds.max_y);
    for (double z : t.heights) {
      surface.min_z = std::min(surface.min_z, z);
      surface.max_z = std::max(surface.max_z, z);
    }
  }
  surface.area = area.value();
  return surface;
}

// Scans in sorted order and takes the first triangle containing the point, so on a shared edge the
// earlier one answers. Points outside the surface, and NaN coordinates, give an empty result.
std::optional<double> surface_height_at(const TerrainSurface& surface, double x, double y) {
  for (const SurfaceTriangle& t : surface.triangles) {
    if (detail::point_in_triangle(t, x, y)) return detail::height_on(t, x, y);
  }
  return std::nullopt;
}

}  // namespace geometriekern::erdarbeit
