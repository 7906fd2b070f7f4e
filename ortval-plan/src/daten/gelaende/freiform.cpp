/*
 * Measures a triangle mesh in model coordinates. Both measures fetch corners through
 * free_node_point, which does not check the index, so the mesh must have valid indexes beforehand.
 * The volume adds up signed tetrahedra while collecting the edges, then uses the edges to decide
 * whether the mesh is closed.
 */
#include "ortval-plan/src/daten/gelaende/freiform.hpp"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace ortval::gelaende {
namespace {

using Vec = std::array<double, 3>;

Vec minus(const Vec& a, const Vec& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

MeshPoint free_node_point(const Free& mesh, std::size_t node) {
  return free_world_point(mesh.meta, mesh.nodes[node]);
}

std::array<MeshPoint, 3> free_triangle_points(const Free& mesh, const MeshTriangle& triangle) {
  return {free_node_point(mesh, triangle[0]),
          free_node_point(mesh, triangle[1]),
          free_node_point(mesh, triangle[2])};
}

std::array<MeshPoint, 3> free_triangle_offsets(const Free& mesh, const MeshTriangle& triangle,
                                               const MeshPoint& origin) {
  auto c = free_triangle_points(mesh, triangle);
  for (MeshPoint& p : c) p = minus(p, origin);
  return c;
}

MeshVolume free_mesh_volume(const Free& mesh) {
  if (mesh.nodes.empty() || mesh.triangles.empty()) return {};
  // Measuring from a node of the mesh keeps the products small when the model lies far from zero,
  // where large terms would cancel and lose digits.
  const Vec origin = free_node_point(mesh, 0);
  double sum = 0;
  struct Use {
    std::size_t triangle;
    bool forward;
  };
  std::map<std::pair<std::size_t, std::size_t>, std::vector<Use>> edges;
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const auto& tri = mesh.triangles[t];
    const auto c = free_triangle_offsets(mesh, tri, origin);
    // Signed volume of the tetrahedron from the origin to the triangle: offsets 1,0,0 and 0,1,0
    // and 0,0,1 give 1/6. Parts outside a closed body cancel through their signs.
    sum += dot(c[0], cross(c[1], c[2])) / 6;
    for (int k = 0; k < 3; ++k) {
      const std::size_t a = tri[k], b = tri[(k + 1) % 3];
      // Both directions of an edge share one key, smaller index first; the flag keeps the
      // direction. A side from 3 to 1 goes under 1, 3 with forward false.
      edges[std::minmax(a, b)].push_back({t, a < b});
    }
  }
  bool closed = true;
  std::vector<std::vector<std::size_t>> next(mesh.triangles.size());
  for (const auto& [edge, uses] : edges) {
    // One use is a border, three or more a branching; two uses in the same direction mean
    // neighbours with opposite winding.
    if (uses.size() != 2 || uses[0].forward == uses[1].forward) {
      closed = false;
      break;
    }
    next[uses[0].triangle].push_back(uses[1].triangle);
    next[uses[1].triangle].push_back(uses[0].triangle);
  }
  // The edge test alone would accept separate shells. Two closed tetrahedra pass it, but the walk
  // from triangle 0 reaches 4 of 8 triangles.
  if (closed) {
    std::vector<bool> seen(mesh.triangles.size());
    std::vector<std::size_t> stack{0};
    seen[0] = true;
    std::size_t reached = 1;
    while (!stack.empty()) {
      const std::size_t t = stack.back();
      stack.pop_back();
      for (std::size_t n : next[t])
        if (!seen[n]) {
          seen[n] = true;
          ++reached;
          stack.push_back(n);
        }
    }
    closed = reached == mesh.triangles.size();
  }
  // A shell wound inwards gives a negative sum, hence the absolute value. A closed but flat mesh
  // is reported as not closed.
  if (closed) return {std::fabs(sum), std::fabs(sum) > 1e-9};
  return {sum, false};
}

double free_surface_area(const Free& mesh) {
  double sum = 0;
  for (const auto& tri : mesh.triangles) {
    const auto c = free_triangle_points(mesh, tri);
    // The cross product's length is twice the triangle's area: legs of 3 and 4 at a right angle
    // give 12, so 6 m².
    const Vec n = cross(minus(c[1], c[0]), minus(c[2], c[0]));
    sum += 0.5 * std::sqrt(dot(n, n));
  }
  return sum;
}

Free sample_roof_free() {
  Free f;
  f.meta = new_free_meta("Pultdach-Nord.obj");
  f.nodes = {{0, 0, 3}, {9, 0, 3.2}, {8, -3, 5.6}, {0, -2, 4.7}, {8, -7, 3.5}, {1, -7, 3.1}};
  // Neighbours run along their shared edge in opposite directions, as the edge test expects. The
  // edge from 0 to 1 has one triangle only, so the surface is open.
  f.triangles = {{0, 3, 1}, {1, 3, 2}, {3, 5, 2}, {2, 5, 4}};
  return f;
}

}  // namespace ortval::gelaende
