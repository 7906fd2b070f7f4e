#pragma once
// Measures of a free-form reference mesh in model coordinates, and the built-in sample roof.
#include "ortval-plan/src/gelaende/site.hpp"

namespace ortval::gelaende {

struct MeshVolume {
  double volume{};  // m³; the signed sum when the mesh is not closed
  bool closed{};
  friend bool operator==(const MeshVolume&, const MeshVolume&) = default;
};

// Closed: every edge used by exactly two triangles running opposite ways, one connected shell, and a
// volume above 1e-9 m³. The mesh must pass `check_reference`.
MeshVolume free_mesh_volume(const Free& mesh);
// The sloped area of all triangles, m².
double free_surface_area(const Free& mesh);
// A mono-pitch roof over an asymmetric outline, an open surface.
Free sample_roof_free();

}  // namespace ortval::gelaende
