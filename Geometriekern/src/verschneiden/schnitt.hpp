#pragma once
// Plane sections of closed triangulated solids as closed loops with their areas.
#include <vector>

#include "Geometriekern/src/verschneiden/solid.hpp"

namespace geometriekern::verschneiden {

struct SectionLoop {
  std::vector<Point> points;  // at least 3, the first not repeated
  double area{};              // positive counter-clockwise
};

struct SolidSection {
  std::vector<SectionLoop> loops;  // largest absolute area first
  double area{};                   // signed sum: holes count negative
  double length{};
};

// The cut with z = level in plan coordinates; empty outside the solid's height range. Tolerance
// max(1e-10, 2^-45 * the largest bound).
BodyResult<SolidSection> compute_solid_section(const Solid& solid, double level);
// The cut with the vertical plane through (x, y) along (dx, dy), in (distance along, height).
BodyResult<SolidSection> compute_section_at(const Solid& solid, double x, double y, double dx, double dy);

}  // namespace geometriekern::verschneiden
