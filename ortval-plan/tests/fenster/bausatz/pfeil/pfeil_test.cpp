// The offset arrowhead: where its corners lie for a direction of any length, and no head without one.
#include "ortval-plan/src/fenster/bausatz/pfeil/pfeil.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ortval::pfeil::ArrowHead;
using ortval::pfeil::offset_arrow_head;

TEST(OffsetArrow, CornersFollowTheDirectionNotItsLength) {
  // Pointing along (3, 4) at (100, 50): the back corners lie 17 behind the tip and 6 to either side.
  for (float scale : {1.0f, 0.01f, 250.0f}) {
    ArrowHead h;
    ASSERT_TRUE(offset_arrow_head(100, 50, 3 * scale, 4 * scale, 17, h));
    EXPECT_FLOAT_EQ(h.x[0], 100);
    EXPECT_FLOAT_EQ(h.y[0], 50);
    EXPECT_NEAR(h.x[1], 100 - 0.6f * 17 - 0.8f * 6, 1e-4);
    EXPECT_NEAR(h.y[1], 50 - 0.8f * 17 + 0.6f * 6, 1e-4);
    EXPECT_NEAR(h.x[2], 100 - 0.6f * 17 + 0.8f * 6, 1e-4);
    EXPECT_NEAR(h.y[2], 50 - 0.8f * 17 - 0.6f * 6, 1e-4);
  }
  ArrowHead half;
  ASSERT_TRUE(offset_arrow_head(0, 0, -1, 0, 8.5f, half));
  EXPECT_NEAR(half.x[1], 8.5f, 1e-5);
  EXPECT_NEAR(std::abs(half.y[1] - half.y[2]), 6, 1e-5);
}

TEST(OffsetArrow, NoHeadWithoutDirectionOrLength) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float dx, dy, length;
  } cases[] = {{0, 0, 17}, {nan, 1, 17}, {inf, 0, 17}, {1, 0, 0}, {1, 0, nan}};
  for (const Case& c : cases) {
    ArrowHead h;
    EXPECT_FALSE(offset_arrow_head(10, 10, c.dx, c.dy, c.length, h))
        << c.dx << " " << c.dy << " " << c.length;
  }
  ortval::pfeil::paint_offset_arrow(nullptr, 0, 0, 1, 0, 17, 0xFFFFFFFFu);  // no painter: nothing
}

}  // namespace
