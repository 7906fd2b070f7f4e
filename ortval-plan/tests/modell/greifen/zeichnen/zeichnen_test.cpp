/*
 * Checks scale bar lengths and captions over a row of zooms, and length 0 for zooms that allow no
 * bar.
 */
#include "ortval-plan/src/modell/greifen/zeichnen/zeichnen.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace ortval::greifen {
namespace {

TEST(ScaleBar, FiveTwoOrOneTimesAPowerOfTen) {
  // The expected bars are 40 to 60 pixels long: at 90 pixels per metre 1 m would take 90, so 0.5 m
  // at 45 is expected.
  const struct {
    double pixels_per_metre, metres;
    const char* caption;
  } cases[] = {{100, 0.5, "500 mm"},
               {20, 2, "2 m"},
               {1000, 0.05, "50 mm"},
               {10, 5, "5 m"},
               {30, 2, "2 m"},
               {60, 1, "1 m"},
               {90, 0.5, "500 mm"}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(scale_bar_length(c.pixels_per_metre), c.metres) << c.pixels_per_metre;
    EXPECT_EQ(scale_bar_caption(c.metres), c.caption) << c.pixels_per_metre;
  }
  EXPECT_EQ(scale_bar_length(0), 0);
  EXPECT_EQ(scale_bar_length(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(scale_bar_length(std::numeric_limits<double>::infinity()), 0);
}

}  // namespace
}  // namespace ortval::greifen
