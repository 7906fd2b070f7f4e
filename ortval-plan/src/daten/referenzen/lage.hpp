#pragma once
// Where a source's points lie in the project, under the placement page's names, and the presets of the
// exchange test form.
#include <array>
#include <cstddef>
#include <vector>

#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::referenzen {

// The slot's alignment, or the reset placement when the slot (0 or 1) has no source.
Alignment source_alignment(const References& references, std::size_t slot);

inline Point place_point(const Alignment& alignment, const Point& p) {
  return place_in_project(alignment, p);
}
std::array<Point, 3> place_triangle(const Alignment& alignment, const std::array<Point, 3>& triangle);

// Metres between the placed local point and the project point: 0 = P1, 1 = P2, 2 = control point.
double placement_residual(const Alignment& alignment, std::size_t index);

// One rule: "Wandübergabe" for walls, else "Fensterliste".
std::vector<Rule> preset_exchange_rules(bool walls);

}  // namespace ortval::referenzen
