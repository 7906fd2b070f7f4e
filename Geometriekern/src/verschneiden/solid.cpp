/*
 * Looks up a facet's corner points by node index and averages corner lists into a centroid,
 * keeping no state.
 */
#include "Geometriekern/src/verschneiden/solid.hpp"

#include <cassert>

#include "Geometriekern/src/integral/integral.hpp"

namespace geometriekern::verschneiden {

std::array<Point3, 3> facet_corners(const Solid& solid, const Facet& facet) {
  for (std::uint32_t n : facet.nodes) assert(n < solid.points.size());
  return {solid.points[facet.nodes[0]], solid.points[facet.nodes[1]], solid.points[facet.nodes[2]]};
}

Point3 polygon_centroid(std::span<const Point3> corners) {
  assert(!corners.empty());
  const Point3 first = corners.front();
  integral::CompensatedSum x, y, z;
  for (const Point3& p : corners) {
    // Offsets from the first corner stay as small as the polygon, so coordinates far from the
    // origin cost fewer digits: x of 1000, 1002, 1004 sums 0 + 2 + 4 and gives 1000 + 6/3 = 1002.
    x.add(p.x - first.x);
    y.add(p.y - first.y);
    z.add(p.z - first.z);
  }
  const double n = double(corners.size());
  return {first.x + x.value() / n, first.y + y.value() / n, first.z + z.value() / n};
}

}  // namespace geometriekern::verschneiden
