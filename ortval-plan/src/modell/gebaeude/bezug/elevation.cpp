/*
 * Derives heights by adding up the build-up between the ground storey and the storey asked for,
 * then shifting by the datum offset. Plane, roof, stair and services node heights all go through
 * storey_elevation, so a change there moves them together. Indices are clamped before the levels
 * are read.
 */
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "Grundlage/text/decimal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ortval::bezug {

double storey_elevation(const House& house, std::size_t n) {
  std::size_t count = house.levels.size();
  std::size_t g = house.datum.ground;
  if (count == 0) return house.datum.offset;
  n = std::min(n, count - 1);
  g = std::min(g, count - 1);
  std::size_t lo = std::min(n, g), hi = std::max(n, g);
  double s = 0.0;
  for (std::size_t i = lo; i < hi; ++i) {
    // One step up is the clear height of the lower level plus slab and finish of the upper one.
    // With 2.5 clear, 0.2 slab and 0.1 finish, storey 2 over ground 0 lies at 5.6, and storey 0
    // under ground 1 at -2.8.
    const gebaeude::Floor& up = house.levels[i + 1];
    s += (up.plate.slab + up.plate.finish) + house.levels[i].clear;
  }
  if (n < g) s = -s;
  return s + house.datum.offset;
}

double plane_elevation(const House& house, const gebaeude::Plane& plane) {
  if (plane.anchor) return storey_elevation(house, *plane.anchor) + plane.offset;
  // Adding 0.0 turns a negative zero into a positive one.
  return 0.0 + plane.offset;
}

std::string format_level_m(double x) {
  // Values that would round to zero at three places get the ± form, so no "-0,000" appears.
  if (std::abs(x) < 0.0005) return "±0,000 m";
  return grundlage::text::decimal_comma(x, 3, grundlage::text::Zeros::keep, true) + " m";
}

double active_storey_elevation(const std::optional<House>& house) {
  return house ? storey_elevation(*house, house->active) : 0.0;
}

double roof_top_level(const House& house) {
  std::size_t top = house.levels.empty() ? 0 : house.levels.size() - 1;
  double clear = house.levels.empty() ? 0.0 : house.levels[top].clear;
  return (storey_elevation(house, top) + clear) + (house.roof.slab + house.roof.finish);
}

Point3 roof_top_point(const House& house, gebaeude::Pt p) {
  return {p.x, p.y, roof_top_level(house)};
}

std::array<Point3, 3> roof_top_triangle(const House& house, gebaeude::Pt a, gebaeude::Pt b, gebaeude::Pt c) {
  double z = roof_top_level(house);
  return {Point3{a.x, a.y, z}, Point3{b.x, b.y, z}, Point3{c.x, c.y, z}};
}

double stair_storey_height(const stufen::Stair& stair, const House& house) {
  return storey_elevation(house, stair.lower + 1) - storey_elevation(house, stair.lower);
}

double node_elevation(double z, std::size_t ix, const std::optional<House>& house) {
  if (!house || house->levels.empty()) return z;
  return z + storey_elevation(*house, std::min(ix, house->levels.size() - 1));
}

}  // namespace ortval::bezug
