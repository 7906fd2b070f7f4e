/*
 * Turns paths of edges into curve pieces and builds circle and polygon paths that end exactly on
 * their start. An edge holds no start of its own, so the end of one edge is handed on as the start
 * of the next, beginning with the path's start.
 */
#include "Geometriekern/src/profil/profil.hpp"

namespace geometriekern::profil {
namespace {
using C = ProfileErrorCode;
}

bool path_is_closed(const Path& path) {
  return !path.edges.empty() && edge_end(path.edges.back()) == path.start;
}

std::size_t profile_edge_count(const Profile& profile) {
  std::size_t n = profile.outside.edges.size();
  for (const Path& h : profile.holes) n += h.edges.size();
  return n;
}

ProfileResult<CurvePiece> path_segment_at(const Path& path, std::size_t i) {
  if (i >= path.edges.size()) return profile_fail(C::NoEdge);
  const Point start = i == 0 ? path.start : edge_end(path.edges[i - 1]);
  return make_segment(start, path.edges[i]);
}

ProfileResult<std::vector<CurvePiece>> build_ring_pieces(const Path& path, std::uint32_t ring) {
  if (path.edges.empty()) return profile_fail(C::NoEdge, {ring, 0});
  if (!path_is_closed(path)) return profile_fail(C::Open, {ring, std::uint32_t(path.edges.size() - 1)});
  std::vector<CurvePiece> pieces;
  pieces.reserve(path.edges.size());
  Point start = path.start;
  for (std::size_t i = 0; i < path.edges.size(); ++i) {
    auto piece = make_segment(start, path.edges[i]);
    if (!piece) {
      ProfileError e = piece.error();
      // A place already set by make_segment is kept; otherwise the error gets this ring and edge.
      if (!e.at) e.at = EdgeRef{ring, std::uint32_t(i)};
      return std::unexpected(e);
    }
    start = edge_end(path.edges[i]);
    pieces.push_back(std::move(*piece));
  }
  return pieces;
}

ProfileResult<Path> make_circle_path(double cx, double cy, double r) {
  if (!std::isfinite(r) || !(r >= 0.000001) || !in_range(cx) || !in_range(cy)) return profile_fail(C::BadArc);
  // The last arc ends on cx + r, computed by the same expression as the start, so the exact
  // comparison in path_is_closed holds.
  Path path{{cx + r, cy}, {Arc{{cx, cy + r}, {cx - r, cy}}, Arc{{cx, cy - r}, {cx + r, cy}}}};
  if (auto a = make_segment(path.start, path.edges[0]); !a) return std::unexpected(a.error());
  if (auto b = make_segment({cx - r, cy}, path.edges[1]); !b) return std::unexpected(b.error());
  return path;
}

ProfileResult<Path> make_polygon_path(std::span<const Point> points) {
  if (points.empty()) return profile_fail(C::NoEdge);
  if (points.size() > kMaxEdges + 1) return profile_fail(C::TooLarge);
  Path path{points.front(), {}};
  path.edges.reserve(points.size());
  for (std::size_t i = 1; i < points.size(); ++i) path.edges.push_back(Line{points[i]});
  // A single point arrives here without edges, gets one closing line and fails below with NoArea.
  // Three distinct points give three edges, and so do four whose last repeats the first.
  if (path.edges.empty() || !(points.back() == points.front())) path.edges.push_back(Line{points.front()});
  if (path.edges.size() < 3) return profile_fail(C::NoArea);
  if (path.edges.size() > kMaxEdges) return profile_fail(C::TooLarge);
  return path;
}

}  // namespace geometriekern::profil
