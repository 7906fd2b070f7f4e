#pragma once
// Snapping: the nearest point of a curve piece to a query point, and the sketch canvas point mapping.
#include <vector>

#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern::fang {

struct SegmentHit {
  Point point;        // nearest point found on the piece
  double param{};     // its parameter in [0, 1]
  double distance{};  // Euclidean distance from the query point
  friend bool operator==(const SegmentHit&, const SegmentHit&) = default;
};

// Exact for all kinds: line projection, arc by the query's angle, cubic by the roots of a degree-5
// polynomial. Equal distances go to the smaller parameter. Never fails.
SegmentHit closest_point_on_segment(const CurvePiece& piece, Point q);

// A screen point of the GUI painter, in 32-bit screen points.
struct ScreenPoint {
  float x{};
  float y{};
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect {
  float min_x{};
  float min_y{};
  float max_x{};
  float max_y{};
};

struct CanvasView {
  Point center;     // sketch point shown at the middle of `rect`, metres
  ScreenRect rect;  // the canvas on screen
  double scale{};   // screen points per metre
};

// Maps sketch points (metres) to screen points without mirroring: larger y lies further down. The offset
// is formed in 64 bits and rounded to 32 bits before the 32-bit centre of `rect` is added; no clamping,
// a NaN stays in its own coordinate. The input list is consumed.
std::vector<ScreenPoint> to_canvas_points(const CanvasView& view, std::vector<Point>&& points);
// One point by the same rule, for the places the canvas maps a single point.
ScreenPoint to_canvas_point(const CanvasView& view, Point point);

}  // namespace geometriekern::fang
