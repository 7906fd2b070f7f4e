#pragma once
// Exact CGAL meshes of extruded polygons, built independently of the kernel: polygon faces that CGAL
// triangulates itself. Only for the oracle program and the benchmarks.
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Surface_mesh.h>

#include <utility>
#include <vector>

namespace cgal_oracle {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

struct PlanPoint {
  double x, y;
};

// Closed outward mesh of the ring extruded from z = base by height, the top shifted by (ox, oy).
inline Mesh prism_mesh(std::vector<PlanPoint> ring, double base, double height, double ox, double oy) {
  double twice = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const PlanPoint &a = ring[i], &b = ring[(i + 1) % ring.size()];
    twice += a.x * b.y - a.y * b.x;
  }
  if (twice < 0) std::reverse(ring.begin(), ring.end());
  Mesh m;
  const std::size_t n = ring.size();
  std::vector<Mesh::Vertex_index> bottom, top;
  for (const PlanPoint& p : ring) bottom.push_back(m.add_vertex({p.x, p.y, base}));
  for (const PlanPoint& p : ring) top.push_back(m.add_vertex({p.x + ox, p.y + oy, base + height}));
  m.add_face(std::vector<Mesh::Vertex_index>(bottom.rbegin(), bottom.rend()));
  m.add_face(top);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    m.add_face(bottom[i], bottom[j], top[j], top[i]);
  }
  PMP::triangulate_faces(m);
  return m;
}

struct Result {
  bool ok = false;
  double volume = 0;
  bool closed = false;
  std::size_t components = 0;
};

// The corefinement alone, on copies of the operands (it changes its inputs). op: 0 difference, 1 union,
// 2 intersection.
inline bool corefine(Mesh a, Mesh b, int op, Mesh& out) {
  if (op == 0) return PMP::corefine_and_compute_difference(a, b, out);
  if (op == 1) return PMP::corefine_and_compute_union(a, b, out);
  return PMP::corefine_and_compute_intersection(a, b, out);
}

// The corefinement and the checks the oracle compares: closedness, exact volume, components.
inline Result boolean(Mesh a, Mesh b, int op) {
  Mesh out;
  Result r;
  r.ok = corefine(std::move(a), std::move(b), op, out);
  if (!r.ok) return r;
  r.closed = CGAL::is_closed(out);
  r.volume = out.is_empty() ? 0.0 : CGAL::to_double(PMP::volume(out));
  if (!out.is_empty()) {
    auto fcc = out.add_property_map<Mesh::Face_index, std::size_t>("f:cc").first;
    r.components = PMP::connected_components(out, fcc);
  }
  return r;
}

}  // namespace cgal_oracle
