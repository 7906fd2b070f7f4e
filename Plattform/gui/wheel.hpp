#pragma once
// The vertical scroll delta in points. The windowing system and the GUI context count wheel notches (a
// touchpad gives fractions of one); every zoom by the wheel takes the delta in points, so one notch is the
// same step in every view.

namespace plattform::gui {

inline constexpr float points_per_wheel_notch = 50;

constexpr float wheel_points(float notches) {
  return notches * points_per_wheel_notch;
}

}  // namespace plattform::gui
