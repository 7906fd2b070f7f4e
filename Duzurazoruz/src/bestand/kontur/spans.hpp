#pragma once
// The plan geometry of as-built walls that the scan dialogs show and edit: a wall's span, a point in the
// wall's own coordinates, its lean, the signed area of an outline, and the wall axes that lie half a
// thickness behind the measured faces.
#include <array>
#include <vector>

#include "Duzurazoruz/src/bestand/elements.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::bestand {

// Unit direction from a to b; a shorter span than 1e-14 m counts as that long.
Vec2 span_direction(const Wall& wall);
double span_length_2d(const Wall& wall);
// (along from a, up from z0, across: positive to the left of a → b).
Vec3 wall_local_coordinates(const Wall& wall, const Vec3& p, double z0);
// How far the face moves to the left of a → b per metre of height; 0 for a face whose normal lies along
// the span.
double wall_lean_per_metre(const Wall& wall);
// Half the shoelace sum: positive counter-clockwise with y up; 0 for fewer than three points.
double shoelace_area(const std::vector<Vec2>& points);

// Start x, start y, end x, end y.
using AxisSegment = std::array<double, 4>;
// One thickness per wall: each face moved half its thickness to the left of a → b, neighbours meeting at
// the intersection of their moved lines.
grundlage::Result<std::vector<AxisSegment>> offset_wall_axes(const Room& room,
                                                             const std::vector<double>& thickness);

}  // namespace duzurazoruz::bestand
