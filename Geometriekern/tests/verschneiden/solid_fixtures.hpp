#pragma once
// Faces of axis-parallel boxes for the boundary evaluation tests.
#include <vector>

#include "Geometriekern/src/verschneiden/solid.hpp"

namespace geometriekern::verschneiden::testing {

inline Source edge_source(std::uint32_t edge, bool tool = false) {
  return {tool, {SurfaceKind::Edge, 0, edge}};
}

// Six outward quadrilaterals of the box [x0, x1] x [y0, y1] x [z0, z1]: bottom, top, then the sides
// y = y0, x = x1, y = y1, x = x0 as edges 0 to 3.
inline std::vector<Face> box_faces(Point3 lo, Point3 hi, bool tool = false) {
  const double x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  const Source bottom{tool, {SurfaceKind::Bottom, 0, 0}}, top{tool, {SurfaceKind::Top, 0, 0}};
  return {
      {bottom, lo, {0, 0, -1}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}},
      {top, hi, {0, 0, 1}, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},
      {edge_source(0, tool), lo, {0, -1, 0}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}},
      {edge_source(1, tool), hi, {1, 0, 0}, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}},
      {edge_source(2, tool), hi, {0, 1, 0}, {{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}}},
      {edge_source(3, tool), lo, {-1, 0, 0}, {{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}}},
  };
}

}  // namespace geometriekern::verschneiden::testing
