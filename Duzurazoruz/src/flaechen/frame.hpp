#pragma once
// The plane frame of a proved surface: plane coordinates of world points and back, the corners of its
// bounds rectangle, its tilt, and the common edge of two surfaces with its angles.
#include <array>
#include <optional>

#include "Duzurazoruz/src/flaechen/surfaces.hpp"

namespace duzurazoruz::flaechen {

// (along axis_u, along axis_v, along the normal), relative to the origin.
Point3 world_to_plane_coordinates(const SurfaceProof& fit, const Point3& p);
Point3 plane_point_to_world(const SurfaceProof& fit, double u, double v);
// (u_min, v_min), (u_max, v_min), (u_max, v_max), (u_min, v_max) in world coordinates.
std::array<Point3, 4> surface_corner_points(const SurfaceProof& fit);
// 0 for floors and ceilings, 90 for walls.
double tilt_from_vertical_deg(const SurfaceProof& fit);
double point_distance(const Point3& a, const Point3& b);

// The piece of the intersection line of two surfaces that lies on both; end − start runs along
// first normal × second normal.
struct SurfaceEdge {
  Point3 start{};
  Point3 end{};
  double opening_deg{};       // between the perpendiculars from the edge to each surface's origin
  double normal_angle_deg{};  // between the planes, 0 … 90
  friend bool operator==(const SurfaceEdge&, const SurfaceEdge&) = default;
};
// None for an invalid proof, planes within about 2° of parallel, an overlap shorter than 2 cm or a
// surface whose origin lies on the line.
std::optional<SurfaceEdge> surface_edge(const SurfaceProof& first, const SurfaceProof& second);
// The unit perpendicular from the line through p along the unit e towards q; none within 1e-6 m of it.
std::optional<Point3> direction_to_point(const Point3& p, const Point3& e, const Point3& q);

}  // namespace duzurazoruz::flaechen
