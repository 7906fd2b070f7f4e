#pragma once
// Terrain surfaces (height fields of planar triangles), heights, contour lines and the cut-and-fill
// balance between two surfaces. Pure functions; metres, square metres, cubic metres.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern::erdarbeit {

using geometriekern::Bounds;
using geometriekern::Point;

// One corner of an input triangle.
struct TerrainCorner {
  double x{};
  double y{};
  double z{};
};

// Its id is its 0-based position in the input list.
struct InputTriangle {
  std::array<TerrainCorner, 3> corners{};
};

struct SurfaceTriangle {
  Bounds bounds;
  std::array<Point, 3> corners{};  // counter-clockwise
  double slope_x{};                // z = z0 + slope_x·(x − x0) + slope_y·(y − y0)
  double slope_y{};
  std::array<double, 3> heights{};  // in corner order
  std::uint32_t id{};
  double area{};  // plan area, > 0
};

struct TerrainSurface {
  std::vector<SurfaceTriangle> triangles;  // by min x (total order), then id
  double area{};
  double min_x{};
  double min_y{};
  double max_x{};
  double max_y{};
  double min_z{};
  double max_z{};
};

// One straight contour segment; start is the end that comes first in integer-key order.
struct Isoline {
  Point start;
  Point end;
  double level{};
};

// The numbers are fixed: callers index their sentence table by them.
enum class EarthworkErrorCode : std::uint8_t {
  NoTriangles = 0,
  InvalidCoordinates = 1,
  Sliver = 2,
  Overlap = 3,
  EdgeConflict = 4,
  NoCommonArea = 5,
  BadInterval = 6,
  TooMany = 7,
};

// Ids are 0-based input positions; Sliver carries one, Overlap and EdgeConflict two.
struct EarthworkError {
  EarthworkErrorCode code{};
  std::optional<std::uint32_t> first{};
  std::optional<std::uint32_t> second{};
  friend bool operator==(const EarthworkError&, const EarthworkError&) = default;
};

inline constexpr std::size_t kMaxSurfaceTriangles = 32'768;
inline constexpr std::uint64_t kWorkBudget = 4'000'000;  // pair tests or level steps per call
inline constexpr std::size_t kMaxContourSegments = 262'144;
inline constexpr std::size_t kMaxEarthworkPieces = 262'144;

// Validates the triangles (plan ±1,000,000, |z| ≤ 100,000, no slivers, no overlaps, heights agree
// within 1e-7 where triangles touch) and builds the surface.
std::expected<TerrainSurface, EarthworkError> build_surface(const std::vector<InputTriangle>& triangles);

// Height at a plan point from the first triangle (stored order) containing it with 1e-10 slack.
std::optional<double> surface_height_at(const TerrainSurface& surface, double x, double y);

// Contour segments at levels base + k·interval; interval in [0.001, 50,000], |base| ≤ 100,000.
std::expected<std::vector<Isoline>, EarthworkError> compute_isolines(const TerrainSurface& surface,
                                                                     double interval, double base);

enum class Kind : std::uint8_t {
  cut = 0,   // the surface after lies below the surface before
  fill = 1,  // the surface after lies above
  same = 2,  // both agree on the whole piece
};

struct RimPoint {
  double x{};
  double y{};
  double before{};
  double after{};
};

struct Piece {
  std::vector<RimPoint> rim;  // counter-clockwise, no repeated closing point
  std::uint32_t origin{};     // triangle id in the surface before
  std::uint32_t target{};     // triangle id in the surface after
  Kind kind{};
  double area{};
  double volume{};  // not negative
};

struct Totals {
  double common{};
  double outside_before{};
  double outside_after{};
  double cut_area{};
  double fill_area{};
  double same_area{};
  double cut{};
  double fill{};
  double surplus{};   // cut − fill
  double min_rise{};  // smallest after − before at any overlap corner
  double max_rise{};
};

struct Earthwork {
  std::vector<Piece> pieces;  // in the order found
  Totals totals;
};

// A stake of the terrain subsystem: both surfaces' heights at one plan point.
struct Stake {
  Point at;
  double before{};
  double after{};
};

// Exact cut and fill prisms between two planar-triangle surfaces; differences below 1e-8 count as equal.
std::expected<Earthwork, EarthworkError> compute_earthwork(const TerrainSurface& before,
                                                           const TerrainSurface& after);

}  // namespace geometriekern::erdarbeit
