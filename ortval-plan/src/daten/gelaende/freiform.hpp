#pragma once
// Measures of a free-form reference mesh in model coordinates, and the built-in sample roof.
#include <array>
#include <cstddef>

#include "ortval-plan/src/daten/gelaende/site.hpp"

namespace ortval::gelaende {

struct MeshVolume {
  double volume{};  // m³; the signed sum when the mesh is not closed
  bool closed{};
  friend bool operator==(const MeshVolume&, const MeshVolume&) = default;
};

using MeshPoint = std::array<double, 3>;
using MeshTriangle = std::array<grundlage::json::usize, 3>;
// Model coordinates of one node; the index must be valid.
MeshPoint free_node_point(const Free& mesh, std::size_t node);
// Model coordinates of the triangle's corners in winding order; its indices must be valid.
std::array<MeshPoint, 3> free_triangle_points(const Free& mesh, const MeshTriangle& triangle);
// The same corners less `origin`.
std::array<MeshPoint, 3> free_triangle_offsets(const Free& mesh, const MeshTriangle& triangle,
                                               const MeshPoint& origin);

// Closed: every edge used by exactly two triangles running opposite ways, one connected shell, and a
// volume above 1e-9 m³. The mesh must pass `validate_free`.
MeshVolume free_mesh_volume(const Free& mesh);
// The sloped area of all triangles, m².
double free_surface_area(const Free& mesh);
// A mono-pitch roof over an asymmetric outline, an open surface.
Free sample_roof_free();

}  // namespace ortval::gelaende
