#pragma once
// Exact editing operations on paths and profiles. In-place operations change the path only after every
// check has passed; the others return new values.
#include <utility>
#include <vector>

#include "Geometriekern/src/profil/aenderung.hpp"
#include "Geometriekern/src/profil/profil.hpp"

namespace geometriekern::profil {

// A corner between two straight edges replaced by a tangent arc.
struct Fillet {
  Arc arc;   // through the arc's middle M, ending at t2
  Point t1;  // tangent point on the incoming edge, where the trimmed line now ends
  Point t2;  // tangent point on the outgoing edge, where the arc ends
  Point center;
  double radius{};
  double turn{};     // signed turning angle of the corner
  double setback{};  // radius * tan(|turn| / 2), corner to each tangent point
  friend bool operator==(const Fillet&, const Fillet&) = default;
};

// Edge i becomes two edges meeting at the piece's point at parameter x in (0, 1).
ProfileResult<void> split_path_edge_at(Path& path, std::size_t i, double x);
// Corner geometry for the incoming edge P0-P1 and the outgoing edge P1-P2.
ProfileResult<Fillet> compute_fillet(Point p0, Point p1, Point p2, double radius);
// Rounds the corner at the end of edge a (between two lines); the last edge needs a closed path.
ProfileResult<Fillet> round_path_corner(Path& path, std::size_t a, double radius);
// The same on a copy of one ring; the result is validated unless it is an open outline without holes.
ProfileResult<std::pair<Profile, Fillet>> round_profile_corner(const Profile& profile, std::uint32_t ring,
                                                               std::uint32_t edge, double radius);
// The same curve traced backwards.
Path reverse_path(const Path& path);
// A checked change applied to every point, then the result validated.
ProfileResult<Profile> transform_profile(const Change& change, const Profile& profile);
// The same kind of edge with every defining point mapped one by one (a line's end; an arc's through and end;
// a cubic's two control points and end), so a stretch moves only the points inside its frame.
Edge transform_edge(const Edge& edge, const Change& change);
// Every point mapped, no check: the start of each path and its edges through `transform_edge`.
Profile map_profile_points(const Profile& profile, const Change& change);
// Every point moved by d * t, no check.
Path translate_path(const Path& path, Point d, double t);
Profile translate_profile(const Profile& profile, Point d, double t);
// Polyline of one piece from its start to its end; tolerance at least 1e-10, at most
// min(max_count, 1,000,000) points.
ProfileResult<std::vector<Point>> piece_points(const CurvePiece& piece, double tolerance,
                                               std::size_t max_count);

}  // namespace geometriekern::profil
