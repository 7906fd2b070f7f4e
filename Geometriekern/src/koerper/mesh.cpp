/*
 * Turns a checked form into a closed triangle mesh and provides the mesh checks, the mesh volume
 * and small vector helpers. mesh_form flattens the profile into polygons, chooses stations along
 * the movement, places a copy of all points at each station and joins neighbouring copies by
 * walls, with caps unless the body closes on itself. The point order from flatten_profile is
 * shared by walls and caps, so both meet on the same vertex indices. The result is returned only
 * after the edge check and a positive volume confirm it.
 */
#include "Geometriekern/src/koerper/mesh.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <tuple>

#include "Geometriekern/src/integral/integral.hpp"
#include "Geometriekern/src/koerper/ear_clipping.hpp"

namespace geometriekern::koerper {
namespace {

using B = BodyErrorCode;
using Triangle = std::array<std::uint32_t, 3>;

constexpr std::size_t kMaxSteps = 65'536;
constexpr std::size_t kMaxStations = 65'537;
constexpr std::uint64_t kCapRepairTests = 30'000'000;
constexpr int kFlattenAttempts = 7;

// Steps that keep the chord of radius r within s of its arc, for a turn of `sweep`; 0 when not finite.
std::size_t arc_steps(double s, double r, double sweep) {
  // The chord's sagitta is 2 r sin²(theta / 4), solved here for theta. The cap of pi / 4 keeps at
  // least eight steps in a full turn. For s 0.005 and r 1, theta is about 0.2001 and a full turn
  // takes 32 steps.
  const double theta =
      std::min(4 * std::asin(std::sqrt(std::min(std::max(s / r, 0.0), 0.25) / 2)), kurve::kPi / 4);
  const double n = std::ceil(std::abs(sweep) / theta);
  if (!std::isfinite(n) || n > double(kMaxSteps)) return 0;
  return std::max<std::size_t>(1, std::size_t(n));
}

// Twice the signed area of the triangle; positive when a, b, c run counterclockwise.
double orient(Point a, Point b, Point c) {
  return cross(b - a, c - a);
}

}  // namespace

// Flattens edge by edge, each starting where the last ended, into one list that begins with the
// path's start. The final size test guarantees callers at most `max_points` points.
ProfileResult<std::vector<Point>> flatten_path(const Path& path, double tolerance, std::size_t max_points) {
  const std::size_t cap = std::min<std::size_t>(max_points, 1'000'000);
  std::vector<Point> out{path.start};
  Point start = path.start;
  for (std::size_t i = 0; i < path.edges.size(); ++i) {
    auto piece = kurve::make_segment(start, path.edges[i]);
    if (!piece) {
      ProfileError e = piece.error();
      // An error without a position gets the index of the edge being built.
      if (!e.at) e.at = EdgeRef{0, std::uint32_t(i)};
      return std::unexpected(e);
    }
    if (auto ok = kurve::flatten_segment(*piece, tolerance, cap, out); !ok)
      return std::unexpected(ok.error());
    start = edge_end(path.edges[i]);
  }
  if (out.size() > cap) return profile_fail(ProfileErrorCode::TooLarge);
  return out;
}

// Produces counterclockwise outside and clockwise hole polygons without repeated closing points.
// NotClosed here means the chords spoiled the shape, which mesh_form answers with a finer
// tolerance.
BodyResult<FlatProfile> flatten_profile(const CheckedForm& checked, double tolerance) {
  const Profile& profile = *checked.profile;
  FlatProfile flat;
  Profile polygons;
  const profil::ProfileRings rings = profil::iterate_profile_rings(profile);
  for (std::size_t r = 0; r < rings.size(); ++r) {
    // The rings share one point budget. Since flatten_path never exceeds what it is given, the
    // subtraction cannot wrap.
    auto line = flatten_path(rings[r], tolerance, kMaxFlatPoints - flat.points.size());
    if (!line) return body_fail(B::TooManyPieces);
    // Three corners plus the repeated start are the minimum, and the ends must match exactly
    // because the last point is dropped.
    if (line->size() < 4 || !(line->back() == line->front())) return body_fail(B::NotClosed);
    line->pop_back();
    const double curved = checked.properties.rings[r].signed_area;
    // Direction is taken from the curved ring, not the polygon, so the sign tests below can detect
    // a ring whose area flipped through coarse chords.
    if (r == 0 ? !(curved > 0) : curved > 0) std::reverse(line->begin(), line->end());
    auto path = profil::make_polygon_path(*line);
    if (!path) return body_fail(B::Profile, path.error());
    if (r == 0)
      polygons.outside = std::move(*path);
    else
      polygons.holes.push_back(std::move(*path));
    // Each ring is stored as a half-open index range, first to one past the last.
    const auto first = std::uint32_t(flat.points.size());
    flat.points.insert(flat.points.end(), line->begin(), line->end());
    flat.rings.emplace_back(first, std::uint32_t(flat.points.size()));
  }
  auto props = profil::compute_profile_properties(polygons);
  if (!props || !(props->rings[0].signed_area > 0)) return body_fail(B::NotClosed);
  for (std::size_t r = 1; r < props->rings.size(); ++r)
    if (!(props->rings[r].signed_area < 0)) return body_fail(B::NotClosed);
  return flat;
}

// Gives counterclockwise triangles that use every profile vertex, as the walls do. The ear clipper
// may skip collinear vertices, which would leave cap edges without a matching wall edge.
BodyResult<std::vector<Triangle>> triangulate_cap(const FlatProfile& flat) {
  std::vector<double> coords;
  coords.reserve(2 * flat.points.size());
  for (Point p : flat.points) {
    coords.push_back(p.x);
    coords.push_back(p.y);
  }
  std::vector<std::uint32_t> holes;
  for (std::size_t r = 1; r < flat.rings.size(); ++r) holes.push_back(flat.rings[r].first);
  auto clipped = ear_clip(coords, holes);
  if (!clipped) return body_fail(B::NotClosed);
  const std::vector<Point>& pts = flat.points;
  std::vector<Triangle> tris;
  tris.reserve(clipped->size());
  for (Triangle t : *clipped) {
    // Triangles without area are dropped and clockwise ones turned, so the count below covers
    // usable triangles only.
    const double o = orient(pts[t[0]], pts[t[1]], pts[t[2]]);
    if (o == 0) continue;
    if (o < 0) std::swap(t[1], t[2]);
    tris.push_back(t);
  }
  // V points in R rings need V + 2 (R - 1) - 2 triangles: a square with a square hole has 8 + 2 -
  // 2 = 8.
  const std::size_t complete = pts.size() + 2 * (flat.rings.size() - 1) - 2;
  if (tris.size() == complete) return tris;
  if (tris.size() > complete) return body_fail(B::NotClosed);

  // Split every triangle that has a vertex inside one of its edges (left there by the ear clipper).
  std::vector<Triangle> stack = std::move(tris), cap;
  cap.reserve(complete);
  std::uint64_t tests = 0;
  while (!stack.empty()) {
    const Triangle t = stack.back();
    stack.pop_back();
    bool split = false;
    for (int e = 0; e < 3 && !split; ++e) {
      const std::uint32_t u = t[e], v = t[(e + 1) % 3], w = t[(e + 2) % 3];
      const Point d = pts[v] - pts[u];
      const double len2 = norm2(d);
      for (std::uint32_t j = 0; j < pts.size(); ++j) {
        if (++tests > kCapRepairTests) return body_fail(B::TooManyPieces);
        if (j == u || j == v || j == w) continue;
        const Point q = pts[j] - pts[u];
        const double along = dot(d, q);
        // The vertex must project strictly between u and v and lie within 1e-14 edge lengths of
        // the line, so the edge's own ends never split it.
        if (along > 0 && len2 > along && std::abs(cross(d, q)) <= len2 * 1e-14) {
          // The current triangle is already off the stack, so this is the total after the split.
          if (stack.size() + cap.size() + 2 > complete) return body_fail(B::NotClosed);
          // Both halves keep the winding and go back on the stack, since further vertices may lie
          // on their edges.
          stack.push_back({u, j, w});
          stack.push_back({j, v, w});
          split = true;
          break;
        }
      }
    }
    if (!split) cap.push_back(t);
  }
  if (cap.size() != complete) return body_fail(B::NotClosed);
  return cap;
}

// Builds vertices station by station, so profile point k at station i has index i * V + k; caps
// and walls rely on this layout.
BodyResult<Mesh> mesh_form(const CheckedForm& checked, double tolerance, std::size_t max_triangles) {
  if (!std::isfinite(tolerance) || !(tolerance >= 1e-9)) return body_fail(B::Dimensions);
  const std::size_t limit = std::min(max_triangles, kMaxMeshTriangles);
  const Motion& motion = checked.form.motion;
  const bool extrude = std::holds_alternative<Extrude>(motion);

  // Curved motions deviate twice, in the profile and along the path, so each share gets half the
  // tolerance.
  double flat_tolerance = extrude ? tolerance : tolerance / 2;
  BodyResult<FlatProfile> flat = flatten_profile(checked, flat_tolerance);
  // Only NotClosed is worth a retry, as smaller chords follow the curves more closely. The seventh
  // and last attempt uses 1/4096 of the first tolerance.
  for (int attempt = 1; !flat && flat.error().code == B::NotClosed && attempt < kFlattenAttempts; ++attempt) {
    flat_tolerance /= 4;
    flat = flatten_profile(checked, flat_tolerance);
  }
  if (!flat) return std::unexpected(flat.error());

  const Bounds& box = checked.properties.bounds;
  const double width = box.max_x - box.min_x;
  std::vector<double> stations{0.0};
  bool full_turn = false;
  if (extrude) {
    stations.push_back(1.0);
  } else if (const auto* r = std::get_if<Revolve>(&motion)) {
    // The outermost radius has the largest chord error, so it decides the step count for the whole
    // section.
    const std::size_t steps = arc_steps(tolerance / 2, width + r->inner, r->angle);
    if (steps == 0) return body_fail(B::TooManyPieces);
    for (std::size_t i = 1; i < steps; ++i) stations.push_back(double(i) / double(steps));
    stations.push_back(1.0);
    full_turn = std::abs(r->angle) == kurve::kTwoPi;
  } else {
    const auto& sweep = std::get<Sweep>(motion);
    if (!checked.guide) return body_fail(B::GuideMissing);
    const Guide& g = *checked.guide;
    for (const GuidePiece& gp : g.pieces) {
      std::size_t steps = 1;
      if (gp.piece.arc) {
        // Radius plus half the width plus the offset's size bounds the section's reach from the
        // arc centre, whichever side it lies on.
        steps = arc_steps(
            tolerance / 2, gp.piece.arc->radius + width / 2 + std::abs(sweep.offset), gp.piece.arc->sweep);
        if (steps == 0) return body_fail(B::TooManyPieces);
      }
      if (stations.size() + steps > kMaxStations) return body_fail(B::TooManyPieces);
      for (std::size_t i = 1; i < steps; ++i)
        stations.push_back((gp.start + (gp.end - gp.start) * double(i) / double(steps)) / g.length);
      stations.push_back(gp.end / g.length);
    }
  }
  // A full turn ends on its start, so the last station would duplicate the first; the final wall
  // segment wraps to station 0 instead.
  if (full_turn) stations.pop_back();

  const std::vector<Point>& pts = flat->points;
  const std::uint64_t V = pts.size(), R = flat->rings.size(), n = stations.size();
  const std::uint64_t segments = full_turn ? n : n - 1;
  // Two triangles per profile edge and segment, plus two caps of V + 2 R - 4 each. An extruded
  // square gives 8 + 4 = 12. Testing this first avoids building a mesh over the limit.
  const std::uint64_t needed = segments * 2 * V + (full_turn ? 0 : 2 * V + 4 * R - 8);
  if (needed > limit) return body_fail(B::TooManyPieces);

  Mesh mesh;
  mesh.vertices.reserve(n * V);
  for (double t : stations) {
    auto s = place_section(checked, t);
    if (!s) return std::unexpected(s.error());
    for (Point p : pts) {
      const double a = p.x - s->shift.x, b = p.y - s->shift.y;
      mesh.vertices.push_back(
          {s->ox + a * s->ux + b * s->vx, s->oy + a * s->uy + b * s->vy, s->oz + a * s->uz + b * s->vz});
    }
  }
  mesh.triangles.reserve(needed);
  if (!full_turn) {
    auto cap = triangulate_cap(*flat);
    if (!cap) return std::unexpected(cap.error());
    const auto last = std::uint32_t((n - 1) * V);
    for (const Triangle& t : *cap) {
      // The start cap is reversed to face against the movement, while the end cap keeps the
      // profile's winding and faces along it.
      mesh.triangles.push_back({{MeshPartKind::Start, 0}, t[0], t[2], t[1]});
      mesh.triangles.push_back({{MeshPartKind::End, 0}, last + t[0], last + t[1], last + t[2]});
    }
  }
  for (std::uint64_t i = 0; i < segments; ++i) {
    const auto b = std::uint32_t(i * V), b2 = std::uint32_t(((i + 1) % n) * V);
    for (std::size_t r = 0; r < R; ++r) {
      const auto [first, end] = flat->rings[r];
      const MeshPart part =
          r == 0 ? MeshPart{MeshPartKind::Outside, 0} : MeshPart{MeshPartKind::Hole, std::uint32_t(r - 1)};
      for (std::uint32_t k = first; k < end; ++k) {
        const std::uint32_t k2 = k + 1 == end ? first : k + 1;
        // Both triangles share the diagonal from b + k to b2 + k2 in opposite directions, as
        // check_mesh demands. Holes run clockwise, so the same pattern turns their walls towards
        // the void.
        mesh.triangles.push_back({part, b + k, b + k2, b2 + k2});
        mesh.triangles.push_back({part, b + k, b2 + k2, b2 + k});
      }
    }
  }
  // Turning backwards puts every triangle inside out, so two corners are swapped to face outwards
  // again.
  if (const auto* r = std::get_if<Revolve>(&motion); r && r->angle < 0)
    for (MeshTriangle& t : mesh.triangles) std::swap(t.b, t.c);
  if (!check_mesh(mesh) || !(compute_mesh_volume(mesh) > 0)) return body_fail(B::NotClosed);
  return mesh;
}

// Accepts a mesh only if coordinates are in range, triangles have area and every edge is used
// exactly twice, once in each direction.
bool check_mesh(const Mesh& mesh) {
  if (mesh.triangles.empty()) return false;
  for (const Point3& v : mesh.vertices)
    if (!(std::abs(v.x) <= kCoordinateLimit) || !(std::abs(v.y) <= kCoordinateLimit) ||
        !(std::abs(v.z) <= kCoordinateLimit))
      return false;
  const std::size_t count = mesh.vertices.size();
  std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>> edges;
  edges.reserve(3 * mesh.triangles.size());
  for (const MeshTriangle& t : mesh.triangles) {
    // Indices are checked before the corners are read.
    if (t.a >= count || t.b >= count || t.c >= count) return false;
    const Point3 x = cross(mesh.vertices[t.b] - mesh.vertices[t.a], mesh.vertices[t.c] - mesh.vertices[t.a]);
    if (!(x.x * x.x + x.y * x.y + x.z * x.z > 0)) return false;
    const std::uint32_t c[3] = {t.a, t.b, t.c};
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t u = c[e], v = c[(e + 1) % 3];
      // The flag records the direction: 2 to 5 is stored as (2, 5, true), 5 to 2 as (2, 5, false).
      edges.emplace_back(std::min(u, v), std::max(u, v), u < v);
    }
  }
  std::sort(edges.begin(), edges.end());
  if (edges.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < edges.size(); i += 2) {
    const auto& [a0, b0, f0] = edges[i];
    const auto& [a1, b1, f1] = edges[i + 1];
    // False sorts before true, so a proper edge appears as false, true. An edge used twice each
    // way sorts as false, false, true, true and fails at its first pair.
    if (a0 != a1 || b0 != b1 || f0 || !f1) return false;
    if (i > 0 && std::get<0>(edges[i - 2]) == a0 && std::get<1>(edges[i - 2]) == b0) return false;
  }
  return true;
}

// Works on indices alone: no directed edge may repeat and each needs its reverse. Coordinates and
// areas are not looked at, and a mesh without triangles counts as closed.
bool mesh_is_closed(const Mesh& mesh) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> directed;
  directed.reserve(3 * mesh.triangles.size());
  for (const MeshTriangle& t : mesh.triangles)
    directed.insert(directed.end(), {{t.a, t.b}, {t.b, t.c}, {t.c, t.a}});
  std::sort(directed.begin(), directed.end());
  if (std::adjacent_find(directed.begin(), directed.end()) != directed.end()) return false;
  return std::all_of(directed.begin(), directed.end(), [&](const auto& e) {
    return std::binary_search(directed.begin(), directed.end(), std::pair{e.second, e.first});
  });
}

// Sums signed tetrahedra from the first vertex, which keeps the terms small for bodies far from
// the origin. The result is positive when triangles face outwards and zero for an empty mesh.
double compute_mesh_volume(const Mesh& mesh) {
  if (mesh.vertices.empty() || mesh.triangles.empty()) return 0;
  const Point3& q = mesh.vertices.front();
  integral::CompensatedSum sum;
  for (const MeshTriangle& t : mesh.triangles) {
    sum.add(dot(mesh.vertices[t.a] - q, cross(mesh.vertices[t.b] - q, mesh.vertices[t.c] - q)));
  }
  return sum.value() / 6;
}

// The indices must be valid; the assertion tests this only in builds that keep assertions.
std::array<Point3, 3> triangle_corners(const Mesh& mesh, const MeshTriangle& triangle) {
  assert(triangle.a < mesh.vertices.size() && triangle.b < mesh.vertices.size() &&
         triangle.c < mesh.vertices.size());
  return {mesh.vertices[triangle.a], mesh.vertices[triangle.b], mesh.vertices[triangle.c]};
}

// hypot avoids overflow from squaring large differences.
double distance_between_points(Point a, Point b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

double vector_length(double x, double y) {
  return std::hypot(x, y);
}

// Returns nothing for lengths up to 1e-14 or not finite, where dividing would give no usable
// direction.
std::optional<Point> normalize_vector(double x, double y) {
  const double len = std::hypot(x, y);
  if (!std::isfinite(len) || !(len > 1e-14)) return std::nullopt;
  return Point{x / len, y / len};
}

// Radians from -pi to pi, counterclockwise from the x axis.
double angle_of_vector(double x, double y) {
  return std::atan2(y, x);
}

}  // namespace geometriekern::koerper
