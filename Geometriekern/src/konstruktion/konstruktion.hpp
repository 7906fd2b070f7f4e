#pragma once
// Construction lines and where curve pieces meet: with a line, and with each other. Closed forms and
// root finding, never flattening; every reported point lies on both inputs within 1e-8, and no two
// reported points are closer than 1e-8.
#include <vector>

#include "Geometriekern/src/konstruktion_wurzeln/polynomial_roots.hpp"
#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern::konstruktion {

// An infinite straight line.
struct ConstructionLine {
  Point origin;
  Point direction;  // unit length
  friend bool operator==(const ConstructionLine&, const ConstructionLine&) = default;
};

// Direction longer than 1e-14 (TooShort), point within ±1,000,000 (OutOfRange).
ProfileResult<ConstructionLine> make_line_from_point_direction(double x, double y, double dx, double dy);
// The parallel to `line` through (x, y); same checks.
ProfileResult<ConstructionLine> make_line_along_segment(const ConstructionLine& line, double x, double y);
// The point at distance d ≥ 0.000001 from the origin, in the direction turned counter-clockwise by angle a
// (radians, at most 10,000 turns); the result must lie within ±1,000,000.
ProfileResult<Point> polar_point_from_line(const ConstructionLine& line, double distance, double angle);

// Crossings and touching points of a piece with an infinite line, in the order found; a piece lying
// along the line gives none. Never fails.
std::vector<Point> intersect_segment_with_line(const CurvePiece& piece, const ConstructionLine& line);

// Common points of two pieces, sorted by x then y. TooLarge when the cubic–cubic subdivision needs more
// than 8,192 boxes.
ProfileResult<std::vector<Point>> intersect_segments(const CurvePiece& a, const CurvePiece& b);

}  // namespace geometriekern::konstruktion
