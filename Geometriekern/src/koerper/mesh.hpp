#pragma once
// Closed, outward-oriented triangle meshes of checked bodies, their check and volume, and the polylines
// of paths within a chord tolerance.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Geometriekern/src/koerper/koerper.hpp"

namespace geometriekern::koerper {

enum class MeshPartKind : std::uint8_t { Start, End, Outside, Hole };

struct MeshPart {
  MeshPartKind kind{};
  std::uint32_t hole{};  // zero-based, for Hole only
  friend bool operator==(const MeshPart&, const MeshPart&) = default;
};

// Corners counter-clockwise seen from outside: (b - a) x (c - a) points outwards.
struct MeshTriangle {
  MeshPart part;
  std::uint32_t a{}, b{}, c{};
  friend bool operator==(const MeshTriangle&, const MeshTriangle&) = default;
};

// Station s holds the vertices s * V + k, k indexing the flat profile's points.
struct Mesh {
  std::vector<Point3> vertices;
  std::vector<MeshTriangle> triangles;
};

// The profile as polygons: the outside ring's points then each hole's, no closing points; the outside
// runs with positive signed area, every hole with negative.
struct FlatProfile {
  std::vector<Point> points;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> rings;  // [first, end) per ring, outside first
};

inline constexpr std::size_t kMaxMeshTriangles = 1'000'000;
inline constexpr std::size_t kMaxFlatPoints = 4097;

// The start point then every edge's chord polyline; TooLarge for a tolerance below 1e-10, more than 39
// halvings or more than min(max_points, 1,000,000) points.
ProfileResult<std::vector<Point>> flatten_path(const Path& path, double tolerance, std::size_t max_points);
// Chord tolerance at least 1e-9; at most min(max_triangles, 1,000,000) triangles. Coarse flattenings
// that let rings touch are retried up to six times, each with a quarter of the tolerance.
BodyResult<Mesh> mesh_form(const CheckedForm& checked, double tolerance, std::size_t max_triangles);
BodyResult<FlatProfile> flatten_profile(const CheckedForm& checked, double tolerance);
// The complete cap: V + 2(R - 1) - 2 triangles of positive orientation, T-junctions split.
BodyResult<std::vector<std::array<std::uint32_t, 3>>> triangulate_cap(const FlatProfile& flat);
// A usable closed surface: finite in-range vertices, valid indices, no degenerate triangle, every edge
// used once in each direction.
bool check_mesh(const Mesh& mesh);
// Only the topology: no directed edge occurs twice and the reverse of every directed edge occurs.
bool mesh_is_closed(const Mesh& mesh);
// Enclosed volume (compensated sum), positive for an outward-oriented mesh; 0 for an empty one.
double compute_mesh_volume(const Mesh& mesh);
std::array<Point3, 3> triangle_corners(const Mesh& mesh, const MeshTriangle& triangle);

double distance_between_points(Point a, Point b);
double vector_length(double x, double y);
// Nothing when the length is not finite or not above 1e-14.
std::optional<Point> normalize_vector(double x, double y);
double angle_of_vector(double x, double y);

}  // namespace geometriekern::koerper
