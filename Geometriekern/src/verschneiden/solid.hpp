#pragma once
// Records of the solid operations: the names of operand surfaces, planar faces and supporting planes, and
// the evaluated solid with its facets and named crease edges.
#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <vector>

#include "Geometriekern/src/koerper/form.hpp"

namespace geometriekern {

enum class SurfaceKind : std::uint8_t { Bottom = 0, Top = 1, Edge = 2 };

// Which surface of an operand prism a face comes from; `ring` and `edge` only for Edge (0 otherwise).
struct Surface {
  SurfaceKind kind{};
  std::uint32_t ring{};  // 0 the outside, n the hole n
  std::uint32_t edge{};  // zero-based within its ring
  friend auto operator<=>(const Surface&, const Surface&) = default;
};

// Ordered by tool (target first), then surface kind, ring and edge.
struct Source {
  bool tool{};
  Surface surface;
  friend auto operator<=>(const Source&, const Source&) = default;
};

// A planar convex polygon, counter-clockwise seen from outside, in local coordinates.
struct Face {
  Source source;
  Point3 point;
  Point3 normal;  // outward, unit
  std::vector<Point3> polygon;
  friend bool operator==(const Face&, const Face&) = default;
};

// A supporting plane; the body lies on the side opposite the normal.
struct Halfspace {
  Source source;
  Point3 point;
  Point3 normal;
  friend bool operator==(const Halfspace&, const Halfspace&) = default;
};

// One triangle, counter-clockwise seen from outside.
struct Facet {
  Source source;
  std::array<std::uint32_t, 3> nodes{};
  friend bool operator==(const Facet&, const Facet&) = default;
};

// The stable name of a crease: the two meeting surfaces (ascending, never equal) and the piece counted
// along the crease direction.
struct EdgeKey {
  std::array<Source, 2> pair;
  std::uint32_t piece{};
  friend auto operator<=>(const EdgeKey&, const EdgeKey&) = default;
};

struct Segment {
  EdgeKey key;
  Point3 start;  // world coordinates
  Point3 end;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// A closed, outward-oriented triangle surface in world coordinates; the empty solid has nothing and zeros.
struct Solid {
  std::vector<Point3> points;
  std::vector<Facet> faces;
  std::vector<Segment> edges;
  double volume{};
  double area{};
  std::uint32_t shells{};
  friend bool operator==(const Solid&, const Solid&) = default;
};

namespace verschneiden {

// The solid operations of one call share this count of corner visits and candidate tests.
struct SolidBudget {
  std::uint64_t remaining{6'000'000};
};

std::array<Point3, 3> facet_corners(const Solid& solid, const Facet& facet);
// First corner plus the mean of the differences to it; at least one corner.
Point3 polygon_centroid(std::span<const Point3> corners);

}  // namespace verschneiden
}  // namespace geometriekern
