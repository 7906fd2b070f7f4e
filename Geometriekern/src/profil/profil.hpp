#pragma once
// The kernel's 2D boundary model: paths of edges, profiles of one outside ring and holes, and the
// constructors that turn them into validated curve pieces.
#include <span>
#include <vector>

#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern {

// A closed ring when the last edge ends exactly on `start`; there is no implicit closing edge.
struct Path {
  Point start;
  std::vector<Edge> edges;
  friend bool operator==(const Path&, const Path&) = default;
};

// Ring 0 is `outside`, ring n the hole at list position n (from 1). Either sense is allowed.
struct Profile {
  Path outside;
  std::vector<Path> holes;
  friend bool operator==(const Profile&, const Profile&) = default;
};

namespace profil {

using kurve::make_segment;

// The rings of a profile in ring order: outside first, then the holes.
class ProfileRings {
 public:
  explicit ProfileRings(const Profile& p) : profile_(&p) {}
  std::size_t size() const { return 1 + profile_->holes.size(); }
  const Path& operator[](std::size_t ring) const {
    return ring == 0 ? profile_->outside : profile_->holes[ring - 1];
  }
  struct Iterator {
    const ProfileRings* rings;
    std::size_t ring;
    const Path& operator*() const { return (*rings)[ring]; }
    Iterator& operator++() {
      ++ring;
      return *this;
    }
    bool operator==(const Iterator& o) const { return ring == o.ring; }
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  const Profile* profile_;
};

inline ProfileRings iterate_profile_rings(const Profile& profile) {
  return ProfileRings(profile);
}

// True when the last edge ends exactly (no tolerance) on the start.
bool path_is_closed(const Path& path);
// Number of edges over all rings.
std::size_t profile_edge_count(const Profile& profile);

// The piece of edge i, started at the end of edge i-1 (or `start`); NoEdge without a place past the end.
ProfileResult<CurvePiece> path_segment_at(const Path& path, std::size_t i);
// The validated pieces of one closed ring; errors carry (ring, edge).
ProfileResult<std::vector<CurvePiece>> build_ring_pieces(const Path& path, std::uint32_t ring);
// Circle of two +pi arcs, starting at (cx + r, cy).
ProfileResult<Path> make_circle_path(double cx, double cy, double r);
// Closed polygon of lines through 1 to 4097 points; a last point equal to the first is not closed twice.
ProfileResult<Path> make_polygon_path(std::span<const Point> points);

}  // namespace profil
}  // namespace geometriekern
