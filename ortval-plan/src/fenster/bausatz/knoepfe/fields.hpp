#pragma once
// Number entry of the neighbouring dialogs: the coordinate field of the transitions input, unlimited and
// read with a decimal comma or point, and the typed end points of the building section line.
#include <optional>
#include <string>

#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::knoepfe {

// At least three and at most `most` decimals, with a decimal comma.
std::string coordinate_text(double value, int most = 8);

// 0.001 per point of drag; typed text that is no number keeps the old value. True when the value changed.
// `width` 0 takes the rest of the row.
bool coordinate_field(const char* id, double& value, float width = 0);

// The section line of the four coordinates: each at most 300005 m from zero, the line at least 0.05 m long.
std::optional<gebaeude::Axis> typed_section_line(double x1, double y1, double x2, double y2);

struct SectionCoordinates {
  double x1{}, y1{}, x2{}, y2{};
};
// The two rows "X1"/"Y1" and "X2"/"Y2"; a change that gives a valid line becomes the pending line.
void section_line_entry(SectionCoordinates& coordinates, std::optional<gebaeude::Axis>& pending);
// The section panel's collapsible "Koordinaten in Metern", closed until opened, around that entry; true
// while open.
bool section_line_coordinates(SectionCoordinates& coordinates, std::optional<gebaeude::Axis>& pending);

}  // namespace ortval::knoepfe