#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Geometriekern/src/fang/fang.hpp"

namespace geometriekern::fang {
namespace {

const CanvasView kView{{5, 3}, {10, 20, 410, 320}, 40};

TEST(CanvasMapping, WorkedPoints) {
  const auto out = to_canvas_points(kView, {{6, 2.5}, {5, 4}, {5, 3}});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], (ScreenPoint{250, 150}));
  EXPECT_EQ(out[1], (ScreenPoint{210, 210}));  // one metre down in the sketch is 40 points down on screen
  EXPECT_EQ(out[2], (ScreenPoint{210, 170}));  // the view centre lands on the middle of the rectangle
}

TEST(CanvasMapping, EmptyListAndConsumedInput) {
  std::vector<Point> none;
  EXPECT_TRUE(to_canvas_points(kView, std::move(none)).empty());
  std::vector<Point> some{{1, 1}, {2, 2}};
  const auto out = to_canvas_points(kView, std::move(some));
  EXPECT_EQ(out.size(), 2u);
  EXPECT_TRUE(some.empty());  // NOLINT(bugprone-use-after-move): the list is taken over
}

TEST(CanvasMapping, NaNStaysInItsOwnCoordinate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto out = to_canvas_points(kView, {{nan, 4}, {6, 2.5}});
  EXPECT_TRUE(std::isnan(out[0].x));
  EXPECT_EQ(out[0].y, 210.0f);
  EXPECT_EQ(out[1], (ScreenPoint{250, 150}));
}

TEST(CanvasMapping, OffsetIsRoundedToSinglePrecisionBeforeTheCentreIsAdded) {
  // An offset just above half a unit in the last place of 1: rounded alone it stays tiny and the sum ties
  // to even at 1; rounding the exact sum would give the next float above 1.
  const double offset = 0x1.0p-24 + 0x1.0p-50;
  const CanvasView view{{0, 0}, {0, 0, 2, 2}, 1};
  const auto out = to_canvas_points(view, {{offset, 1}});
  EXPECT_EQ(out[0].x, 1.0f);
  EXPECT_NE(static_cast<float>(offset + 1.0), 1.0f);
  EXPECT_EQ(out[0].y, 2.0f);
  EXPECT_EQ(to_canvas_point(view, {offset, 1}), out[0]);  // a single point by the same rule
}

}  // namespace
}  // namespace geometriekern::fang
