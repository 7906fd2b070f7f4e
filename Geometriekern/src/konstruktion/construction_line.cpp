/*
 * Builds infinite lines with unit directions and places points relative to them by distance and
 * angle. Both line makers end in the same checks and the same division by the length, which is
 * what lets the polar point use the stored direction without normalizing it again.
 */
#include <cmath>

#include "Geometriekern/src/konstruktion/konstruktion.hpp"

namespace geometriekern::konstruktion {

ProfileResult<ConstructionLine> make_line_from_point_direction(double x, double y, double dx, double dy) {
  // hypot keeps a very long but valid direction finite.
  const double n = std::hypot(dx, dy);
  if (!std::isfinite(n) || !(n > 1e-14)) return profile_fail(ProfileErrorCode::TooShort);
  if (!in_range(x) || !in_range(y)) return profile_fail(ProfileErrorCode::OutOfRange);
  return ConstructionLine{{x, y}, {dx / n, dy / n}};
}

ProfileResult<ConstructionLine> make_line_along_segment(const ConstructionLine& line, double x, double y) {
  return make_line_from_point_direction(x, y, line.direction.x, line.direction.y);
}

ProfileResult<Point> polar_point_from_line(const ConstructionLine& line, double distance, double angle) {
  if (!std::isfinite(distance) || !(distance >= 0.000001)) return profile_fail(ProfileErrorCode::TooShort);
  if (!std::isfinite(angle) || !(std::abs(angle) <= 62831.853071795864)) {
    return profile_fail(ProfileErrorCode::OutOfRange);
  }
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const Point u = line.direction;
  // Turns u counter-clockwise and scales it: u = (1, 0), a quarter turn and distance 2 give an
  // offset of about (0, 2).
  const Point p{line.origin.x + distance * (c * u.x - s * u.y),
                line.origin.y + distance * (c * u.y + s * u.x)};
  if (!in_range(p)) return profile_fail(ProfileErrorCode::OutOfRange);
  return p;
}

}  // namespace geometriekern::konstruktion
