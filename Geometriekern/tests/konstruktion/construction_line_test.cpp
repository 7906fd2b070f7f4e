/*
 * Tests construction lines, which hold an origin and a unit direction. A line comes from a point
 * and a direction or from an existing line moved to a new origin, and polar_point_from_line then
 * measures a distance and an angle from it. The refusal tables pin the limits and which check
 * comes first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "Geometriekern/src/konstruktion/konstruktion.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"

namespace geometriekern::konstruktion {
namespace {

using testing_support::fails_with;
using testing_support::near_point;
using C = ProfileErrorCode;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ConstructionLine, FromPointAndDirection) {
  const auto line = make_line_from_point_direction(1, 2, 3, 4);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->origin, (Point{1, 2}));
  // (3, 4) divided by its length 5. The next case needs a length taken without plain squares,
  // since 1e300 squared overflows a double.
  EXPECT_TRUE(near_point(line->direction, {0.6, 0.8}, 1e-16));
  // A very long direction is still a direction.
  EXPECT_TRUE(near_point(make_line_from_point_direction(0, 0, 1e300, -1e300)->direction,
                         {std::sqrt(0.5), -std::sqrt(0.5)},
                         2e-16));
  // Only the direction is taken from the given line; the origin is the new point.
  const auto parallel = make_line_along_segment(*line, -5, 7);
  ASSERT_TRUE(parallel.has_value());
  EXPECT_EQ(parallel->origin, (Point{-5, 7}));
  EXPECT_TRUE(near_point(parallel->direction, line->direction, 1e-16));
}

TEST(ConstructionLine, Refusals) {
  struct Row {
    const char* name;
    double x, y, dx, dy;
    C code;
  };
  // A direction of 1e-14 is still too short, while 2e-14 passes below. The last row has both
  // faults and must report the direction.
  const Row rows[] = {
      {"zero_direction", 0, 0, 0, 0, C::TooShort},
      {"direction_at_1e-14", 0, 0, 1e-14, 0, C::TooShort},
      {"nan_direction", 0, 0, kNaN, 1, C::TooShort},
      {"infinite_direction", 0, 0, INFINITY, 1, C::TooShort},
      {"point_out_of_range", 1'000'001, 0, 1, 0, C::OutOfRange},
      {"nan_point", 0, kNaN, 1, 0, C::OutOfRange},
      {"direction_checked_first", 1'000'001, 0, 0, 0, C::TooShort},
  };
  for (const auto& r : rows)
    EXPECT_TRUE(fails_with(make_line_from_point_direction(r.x, r.y, r.dx, r.dy), r.code)) << r.name;
  // The range includes its ends, so exactly 1,000,000 either way is accepted.
  EXPECT_TRUE(make_line_from_point_direction(1'000'000, -1'000'000, 2e-14, 0).has_value());
  const ConstructionLine x_axis{{0, 0}, {1, 0}};
  EXPECT_TRUE(fails_with(make_line_along_segment(x_axis, 0, 2e6), C::OutOfRange));
}

TEST(ConstructionLine, PolarPoint) {
  const ConstructionLine x_axis{{0, 0}, {1, 0}};
  // The angle counts from the line's own direction, positive to the left: a quarter turn from +x
  // at distance 2 gives (0, 2).
  EXPECT_TRUE(near_point(*polar_point_from_line(x_axis, 2, std::numbers::pi / 2), {0, 2}, 1e-15));
  EXPECT_TRUE(near_point(*polar_point_from_line({{1, 1}, {0, -1}}, 3, 0), {1, -2}, 0));
  // Both limits are inclusive: distance 1e-6 and ten thousand full turns.
  EXPECT_TRUE(polar_point_from_line(x_axis, 0.000001, 62831.853071795864).has_value());
  struct Row {
    const char* name;
    double distance, angle;
    C code;
  };
  // In the last row distance and angle pass on their own; only the computed point at x =
  // 1,000,000.5 is out of range.
  const Row rows[] = {
      {"distance_zero", 0, 0, C::TooShort},
      {"distance_below_limit", 0.0000009, 0, C::TooShort},
      {"distance_nan", kNaN, 0, C::TooShort},
      {"distance_infinite", INFINITY, 0, C::TooShort},
      {"angle_past_10000_turns", 1, 62831.86, C::OutOfRange},
      {"angle_nan", 1, kNaN, C::OutOfRange},
      {"result_out_of_range", 1'000'000.5, 0, C::OutOfRange},
  };
  for (const auto& r : rows)
    EXPECT_TRUE(fails_with(polar_point_from_line(x_axis, r.distance, r.angle), r.code)) << r.name;
}

}  // namespace
}  // namespace geometriekern::konstruktion
