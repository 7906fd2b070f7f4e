/*
 * Cuts each triangle at the contour levels within its height range and returns loose straight
 * segments, not joined lines. Segments are collected in a map keyed by level step and rounded end
 * points, so an edge shared by two triangles is stored once and the output runs by level, then by
 * position, whatever the triangle order.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"
#include "Geometriekern/src/erdarbeit/surface_geometry.hpp"

namespace geometriekern::erdarbeit {
namespace {

constexpr double kOnLevel = 1e-8;

// Rounded to the nearest integer (halves away from zero), saturated to 64 bits.
std::int64_t grid_key(double v) {
  const double r = std::round(v * 10'000'000.0);
  // NaN fails this comparison too and gets the minimum, so the cast below only sees values that
  // fit.
  if (!(r > -9.2233720368547758e18)) return std::numeric_limits<std::int64_t>::min();
  if (!(r < 9.2233720368547758e18)) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(r);
}

using SegmentKey = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

}  // namespace

std::expected<std::vector<Isoline>, EarthworkError> compute_isolines(const TerrainSurface& surface,
                                                                     double interval, double base) {
  if (!(std::isfinite(interval) && interval >= 0.001 && interval <= 50'000.0) ||
      !(std::isfinite(base) && std::abs(base) <= 100'000.0)) {
    return std::unexpected(EarthworkError{EarthworkErrorCode::BadInterval});
  }
  std::map<SegmentKey, Isoline> segments;
  std::uint64_t budget = kWorkBudget;
  for (const SurfaceTriangle& t : surface.triangles) {
    const auto [lo, hi] = std::minmax({t.heights[0], t.heights[1], t.heights[2]});
    if (hi - lo < 1e-8) continue;  // a flat triangle draws no contour, even on a level
    // Heights 2.3 to 5.1 with base 0 and interval 1 give steps 3 to 5. The 1e-8 margin keeps a
    // level that a corner misses only by rounding.
    const double k_first = std::ceil((lo - base - 1e-8) / interval);
    const double k_last = std::floor((hi - base + 1e-8) / interval);
    for (double kd = k_first; kd <= k_last; kd += 1.0) {
      if (budget == 0) return std::unexpected(EarthworkError{EarthworkErrorCode::TooMany});
      --budget;
      const auto k = static_cast<std::int64_t>(kd);
      const double level = base + kd * interval;
      std::array<double, 3> d{};
      for (int i = 0; i < 3; ++i) d[i] = t.heights[i] - level;
      std::array<Point, 3> found{};
      int count = 0;
      for (int i = 0; i < 3; ++i) {
        const int n = (i + 1) % 3;
        // A corner on the level counts once, here; its two edges are then skipped below. Offsets
        // -1, 0, 1 give the middle corner plus one crossing at s = 0.5.
        if (std::abs(d[i]) <= kOnLevel) {
          if (count < 3) found[count] = t.corners[i];
          ++count;
        } else if (std::abs(d[n]) > kOnLevel && ((d[i] < 0.0) != (d[n] < 0.0))) {
          const double s = d[i] / (d[i] - d[n]);
          const Point& a = t.corners[i];
          const Point& b = t.corners[n];
          if (count < 3) found[count] = {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
          ++count;
        }
      }
      // One point means the level only touches a tip; three mean all corners lie on it.
      if (count != 2) continue;
      if (!(std::hypot(found[1].x - found[0].x, found[1].y - found[0].y) >= 1e-7)) continue;
      std::array<std::int64_t, 2> kx{grid_key(found[0].x), grid_key(found[1].x)};
      std::array<std::int64_t, 2> ky{grid_key(found[0].y), grid_key(found[1].y)};
      int first = 0;
      // Neighbours may find the same segment in opposite directions; ordering the ends gives both
      // the same key.
      if (std::tie(kx[1], ky[1]) < std::tie(kx[0], ky[0])) first = 1;
      const int second = 1 - first;
      segments[SegmentKey{k, kx[first], ky[first], kx[second], ky[second]}] =
          Isoline{found[first], found[second], level};
      // Duplicates overwrite their entry, so the limit counts distinct segments.
      if (segments.size() > kMaxContourSegments) {
        return std::unexpected(EarthworkError{EarthworkErrorCode::TooMany});
      }
    }
  }
  std::vector<Isoline> out;
  out.reserve(segments.size());
  for (auto& [key, line] : segments) out.push_back(line);
  return out;
}

}  // namespace geometriekern::erdarbeit
