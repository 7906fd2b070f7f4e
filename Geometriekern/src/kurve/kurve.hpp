#pragma once
// Edges, curve pieces and their evaluation. Metres and radians; "positive sense" is counter-clockwise in
// x-right, y-up axes (clockwise on the plan screen, where y points down).
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <variant>
#include <vector>

#include "Grundlage/numbers/total_order.hpp"

namespace geometriekern {

struct Point {
  double x{}, y{};
  friend bool operator==(const Point&, const Point&) = default;  // exact; a NaN never equals
};

inline Point operator+(Point a, Point b) {
  return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
  return {a.x - b.x, a.y - b.y};
}
inline Point operator-(Point a) {
  return {-a.x, -a.y};
}
inline Point operator*(Point a, double s) {
  return {a.x * s, a.y * s};
}
inline Point operator*(double s, Point a) {
  return {a.x * s, a.y * s};
}
inline double dot(Point a, Point b) {
  return a.x * b.x + a.y * b.y;
}
inline double cross(Point a, Point b) {
  return a.x * b.y - a.y * b.x;
}
inline double norm(Point a) {
  return std::sqrt(a.x * a.x + a.y * a.y);
}
inline double norm2(Point a) {
  return a.x * a.x + a.y * a.y;
}

// Distance from p to the segment a-b with the projection clamped; a segment of squared length at most
// 1e-28 counts as its start point.
inline double point_segment_distance(Point p, Point a, Point b) {
  const Point ab = b - a;
  const double l2 = norm2(ab);
  if (l2 <= 1e-28) return norm(p - a);
  double t = dot(p - a, ab) / l2;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return norm(p - (a + ab * t));
}

// Edge kinds; the start of an edge is the end of the previous one (or the path's start).
struct Line {
  Point end;
  friend bool operator==(const Line&, const Line&) = default;
};
struct Arc {
  Point through, end;
  friend bool operator==(const Arc&, const Arc&) = default;
};
struct Cubic {
  Point first, last, end;  // control points next to the start and next to the end
  friend bool operator==(const Cubic&, const Cubic&) = default;
};
using Edge = std::variant<Line, Arc, Cubic>;

inline Point edge_end(const Edge& e) {
  return std::visit([](const auto& k) { return k.end; }, e);
}

// Place of a fault: ring 0 is the outside, ring n the hole n; edge is 0-based.
struct EdgeRef {
  std::uint32_t ring{};
  std::uint32_t edge{};
  friend bool operator==(const EdgeRef&, const EdgeRef&) = default;
};

// Fixed numbers: callers index message tables by them.
enum class ProfileErrorCode : std::uint8_t {
  OutOfRange = 0,
  NoEdge = 1,
  Open = 2,
  TooShort = 3,
  BadArc = 4,
  Reversal = 5,
  Crossing = 6,
  TooClose = 7,
  Undecided = 8,
  NoArea = 9,
  HoleOutside = 10,
  NestedHole = 11,
  TooLarge = 12,
};

struct ProfileError {
  std::optional<EdgeRef> at;
  std::optional<EdgeRef> also;
  ProfileErrorCode code{};
  friend bool operator==(const ProfileError&, const ProfileError&) = default;
};

inline std::unexpected<ProfileError> profile_fail(ProfileErrorCode code) {
  return std::unexpected(ProfileError{std::nullopt, std::nullopt, code});
}
inline std::unexpected<ProfileError> profile_fail(ProfileErrorCode code, EdgeRef at) {
  return std::unexpected(ProfileError{at, std::nullopt, code});
}
inline std::unexpected<ProfileError> profile_fail(ProfileErrorCode code, EdgeRef at, EdgeRef also) {
  return std::unexpected(ProfileError{at, also, code});
}

template <class T>
using ProfileResult = std::expected<T, ProfileError>;

// Axis-aligned box, in the order min x, min y, max x, max y.
struct Bounds {
  double min_x{}, min_y{}, max_x{}, max_y{};
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct ArcData {
  Point center;
  double radius{};
  double start_angle{};  // direction of the start seen from the centre
  double sweep{};        // signed; positive runs counter-clockwise
  friend bool operator==(const ArcData&, const ArcData&) = default;
};

// One validated edge with its start; made only by make_segment, so an Arc piece always has arc data.
struct CurvePiece {
  std::optional<ArcData> arc;
  Edge edge;
  Point start;
  friend bool operator==(const CurvePiece&, const CurvePiece&) = default;
};

// Kernel-wide limits.
inline constexpr double kCoordinateLimit = 1'000'000.0;
inline constexpr double kMinEdgeLength = 0.000001;
inline constexpr std::size_t kMaxHoles = 127;
inline constexpr std::size_t kMaxEdges = 4096;

inline bool in_range(double v) {
  return std::abs(v) <= kCoordinateLimit;
}  // false for NaN and inf
inline bool in_range(Point p) {
  return in_range(p.x) && in_range(p.y);
}

namespace kurve {

inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kThreeHalfPi = 4.71238898038469;

// Validates one edge started at `start` and gives its piece; failures carry no place.
ProfileResult<CurvePiece> make_segment(Point start, const Edge& edge);

inline Point segment_end(const CurvePiece& piece) {
  return edge_end(piece.edge);
}

// P(t); t <= 0 gives the start and t >= 1 the end point exactly.
Point segment_point_at(const CurvePiece& piece, double t);
// P'(t), not normalised; may be zero at a cubic cusp.
Point segment_derivative_at(const CurvePiece& piece, double t);
// Exact extremes of the curve, not of its control points.
Bounds segment_bounds(const CurvePiece& piece);
// Upper bound of the distance between the piece over [t0, t1] and its chord.
double segment_deviation(const CurvePiece& piece, double t0, double t1);
// An edge of the same kind that runs from P(t0) along the piece to P(t1).
Edge sub_segment_edge(const CurvePiece& piece, double t0, double t1);
// The two validated parts on [0, t] and [t, 1]; t must lie strictly inside (0, 1).
ProfileResult<std::pair<CurvePiece, CurvePiece>> split_segment_at(const CurvePiece& piece, double t);
// Appends the polyline after the start (increasing t, ending exactly at the end point). Tolerance at least
// 1e-10; at most min(limit, 1,000,000) points in `out` including those already there; `out` is not rolled
// back on failure.
ProfileResult<void> flatten_segment(const CurvePiece& piece, double tolerance, std::size_t limit,
                                    std::vector<Point>& out);
// Appends the parameters strictly inside (0, 1) of x and y extremes (unsorted, duplicates kept).
void segment_extreme_params(const CurvePiece& piece, std::vector<double>& out);
// Appends the x of each crossing with y = level in increasing parameter order; half-open side test, or
// y >= level counts as above when `inclusive`.
void segment_level_crossings(const CurvePiece& piece, double level, bool inclusive, std::vector<double>& out);

// Parameter at which the arc runs through the direction phi seen from its centre (turns reduced into
// [0, 2pi)); a value above 1 when the arc does not reach it.
double arc_param_at_direction(const ArcData& arc, double phi);

// The IEEE total order of doubles.
using grundlage::numbers::total_less;
using grundlage::numbers::total_order_key;

}  // namespace kurve
}  // namespace geometriekern
