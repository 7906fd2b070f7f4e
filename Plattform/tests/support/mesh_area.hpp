#pragma once
// The surface area of an evaluated mesh, for tests comparing bodies whose triangles may differ.
#include <cmath>
#include <cstddef>

#include "Plattform/ifc/geometry.hpp"

namespace plattform::ifc::testing {

inline double mesh_area(const Mesh& mesh) {
  double area = 0;
  for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    const auto &a = mesh.positions[mesh.indices[k]], &b = mesh.positions[mesh.indices[k + 1]],
               &c = mesh.positions[mesh.indices[k + 2]];
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
  }
  return area;
}

}  // namespace plattform::ifc::testing
