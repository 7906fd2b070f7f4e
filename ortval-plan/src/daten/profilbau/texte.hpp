#pragma once
// The number texts of bodies and links (lengths, areas, volumes, angles) and the sentences of the geometry
// kernel's body faults.
#include <string>

#include "Geometriekern/src/koerper/form.hpp"

namespace ortval::profilbau {

std::string format_metres(double value);         // 5 decimals, " m"
std::string format_square_metres(double value);  // 6 decimals, " m²"
std::string format_cubic_metres(double value);   // 6 decimals, " m³"
// Degrees from radians, up to 5 decimals, without the unit sign.
std::string format_degrees(double radians);
// "Höhe 0,24 m · seitlich X 0 m / Y 0 m · UK 0 m" and the like for the other motions.
std::string format_body_motion_summary(const geometriekern::Form& form);
// The sentence of a body fault (cases 0 to 13; the Boolean and section cases have their own texts).
std::string describe_geometry_error(const geometriekern::BodyError& error);

}  // namespace ortval::profilbau
