/*
 * Cuts a triangle mesh with a horizontal plane by linking, facet by facet, the mesh edges that
 * cross it, then walking those links into closed loops. Each loop is thinned of needless corners,
 * measured and added to signed totals. A vertical cut first rotates the points so that its plane
 * becomes z = 0 and then takes the same path. Edges that do not chain up make the whole section
 * fail.
 */
#include "Geometriekern/src/verschneiden/schnitt.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "Geometriekern/src/integral/integral.hpp"

namespace geometriekern::verschneiden {
namespace {

using B = BodyErrorCode;
using Key = std::pair<std::uint32_t, std::uint32_t>;

// Skips a point on the last one and drops corners that lie on the straight way to the new point.
void append_clean(std::vector<Point>& loop, Point p, double tol) {
  // The cross product over |p - m| is the distance of l from the line m to p. With m = (0,0), l =
  // (1,0), p = (2,0) it is 0 and l goes; a path that turns back on itself keeps its corner, since
  // the dot product is not positive.
  if (!loop.empty() && norm(p - loop.back()) <= tol) return;
  while (loop.size() >= 2) {
    const Point l = loop[loop.size() - 1], m = loop[loop.size() - 2];
    if (dot(p - l, l - m) <= 0) break;
    if (std::abs(cross(p - l, l - m)) > norm(p - m) * tol) break;
    loop.pop_back();
  }
  loop.push_back(p);
}

}  // namespace

BodyResult<SolidSection> compute_solid_section(const Solid& solid, double level) {
  if (!std::isfinite(level)) return body_fail(B::SectionFailed);
  SolidSection out;
  if (solid.points.empty()) return out;
  double zmin = solid.points[0].z, zmax = zmin;
  double m = 1;
  Bounds box{solid.points[0].x, solid.points[0].y, solid.points[0].x, solid.points[0].y};
  for (const Point3& p : solid.points) {
    zmin = std::fmin(zmin, p.z);
    zmax = std::fmax(zmax, p.z);
    box = {std::fmin(box.min_x, p.x),
           std::fmin(box.min_y, p.y),
           std::fmax(box.max_x, p.x),
           std::fmax(box.max_y, p.y)};
  }
  if (level < zmin || level > zmax) return out;
  for (double b : {box.min_x, box.min_y, box.max_x, box.max_y, zmin, zmax}) m = std::fmax(m, std::abs(b));
  // The fixed 1e-10 governs until a bound exceeds about 3518; beyond that the tolerance grows with
  // the coordinates.
  const double tol = std::max(1e-10, 2.842170943040401e-14 * m);
  const bool at_top = level == zmax;
  // Points on the plane count as below, except at the very top, where they count as above so that
  // a flat top face still yields its outline. No vertex is ever on neither side, so a crossing
  // edge always has differing heights.
  const auto below = [&](std::uint32_t i) {
    return at_top ? solid.points[i].z < level : solid.points[i].z <= level;
  };

  std::map<Key, Key> link;
  for (const Facet& f : solid.faces) {
    // A solid read from a file may name a node that does not exist.
    for (std::uint32_t n : f.nodes)
      if (n >= solid.points.size()) return body_fail(B::SectionFailed);
    std::optional<Key> up, down;
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t a = f.nodes[e], b = f.nodes[(e + 1) % 3];
      const bool ba = below(a), bb = below(b);
      if (ba == bb) continue;
      const Key key{std::min(a, b), std::max(a, b)};
      (ba ? up : down) = key;
    }
    // Neighbours run through a shared edge in opposite directions, so one facet's up edge is the
    // next one's down edge. A second facet descending the same edge is rejected.
    if (up && down && !link.emplace(*down, *up).second) return body_fail(B::SectionFailed);
  }

  integral::CompensatedSum total, length;
  while (!link.empty()) {
    const Key start = link.begin()->first;
    std::vector<Point> loop;
    Key at = start;
    do {
      const Point3 &a = solid.points[at.first], &b = solid.points[at.second];
      // The sorted key gives both facets the same point; heights 1 and 5 cut at 2 give t = 0.25.
      const double t = std::clamp((level - a.z) / (b.z - a.z), 0.0, 1.0);
      append_clean(loop, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, tol);
      auto it = link.find(at);
      if (it == link.end()) return body_fail(B::SectionFailed);
      at = it->second;
      link.erase(it);
    } while (!(at == start));
    if (loop.size() < 3) continue;
    bool dropped = false;
    // Re-appending the first two points tests the corners at the seam, which the walk could not
    // judge.
    for (int k = 0; k < 2 && !dropped; ++k) {
      const Point p = loop.front();
      loop.erase(loop.begin());
      append_clean(loop, p, tol);
      dropped = loop.size() < 3;
    }
    if (dropped) continue;
    integral::CompensatedSum area;
    for (std::size_t i = 1; i + 1 < loop.size(); ++i)
      area.add(cross(loop[i] - loop[0], loop[i + 1] - loop[0]));
    const double a = area.value() / 2;
    if (std::abs(a) <= tol * tol) continue;
    total.add(a);
    for (std::size_t i = 0; i < loop.size(); ++i) length.add(norm(loop[(i + 1) % loop.size()] - loop[i]));
    out.loops.push_back({std::move(loop), a});
  }
  out.area = total.value();
  out.length = length.value();
  // A negative sum means the facets are wound inside out.
  if (!std::isfinite(out.area) || out.area < -tol * tol) return body_fail(B::SectionFailed);
  std::stable_sort(out.loops.begin(), out.loops.end(), [](const SectionLoop& p, const SectionLoop& q) {
    return std::abs(p.area) > std::abs(q.area);
  });
  return out;
}

BodyResult<SolidSection> compute_section_at(const Solid& solid, double x, double y, double dx, double dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy) || !(std::abs(x) <= 1e6) || !(std::abs(y) <= 1e6))
    return body_fail(B::SectionFailed);
  const double n = std::hypot(dx, dy);
  if (!std::isfinite(n) || !(n > 1e-14)) return body_fail(B::SectionFailed);
  const double ux = dx / n, uy = dy / n;
  Solid mapped;
  mapped.faces = solid.faces;
  mapped.points.reserve(solid.points.size());
  // This is a rotation, not a mirror, so facet winding and area signs survive: along (1,0) through
  // the origin, (3,2,5) becomes (3,5,-2).
  for (const Point3& p : solid.points)
    mapped.points.push_back({ux * (p.x - x) + uy * (p.y - y), p.z, uy * (p.x - x) - ux * (p.y - y)});
  return compute_solid_section(mapped, 0);
}

}  // namespace geometriekern::verschneiden
