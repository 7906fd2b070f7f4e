// The height range's numbers: typed decimals, length texts, the bounds' ranges and picks on the track.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/range.hpp"

namespace {
using namespace ortval::felder;
using ortval::feld::format_length_text;

TEST(HeightRange, TypedNumbersAndLengthTexts) {
  EXPECT_EQ(parse_decimal(" 2,5 "), 2.5);
  EXPECT_EQ(parse_decimal("abc"), std::nullopt);
  EXPECT_EQ(parse_decimal("inf"), std::nullopt);
  EXPECT_EQ(parse_decimal("1e400"), std::nullopt);
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0, "0,00"}, {0.0004, "0,00"}, {-0.0004, "0,00"}, {2.5, "2,50"}, {1.234, "1,234"}, {-3.21, "-3,21"}};
  for (const Case& c : cases) EXPECT_EQ(ortval::feld::format_length_text(c.v), c.text) << c.v;
}

TEST(HeightRange, BoundsStayApartAndTrackPicksRoundToMillimetres) {
  EXPECT_EQ(bound_range(false, 1.004, 0, 3).hi, 0.999);
  EXPECT_DOUBLE_EQ(bound_range(true, 1.0, 0, 3).lo, 1.005);
  EXPECT_EQ(bound_range(false, 0.002, 0, 3).hi, 0);  // never below the minimum

  // Track of 300 px over 0 … 3 m: lower 1.000 at 100 px, upper 1.004 at 100.4 px.
  struct Case {
    float pointer;
    double lower, upper;
  } cases[] = {
      {50.26f, 0.503, 1.004},  // left of the handles' midpoint (100.2): the lower bound, to whole millimetres
      {100.1f, 0.999, 1.004},  // the lower bound, kept 5 mm below the upper
      {100.3f, 1.0, 1.005},    // the upper bound, kept 5 mm above the lower
  };
  for (const Case& c : cases) {
    double lower = 1.0, upper = 1.004;
    pick_on_track(c.pointer, 0, 300, 0, 3, lower, upper);
    EXPECT_DOUBLE_EQ(lower, c.lower) << c.pointer;
    EXPECT_DOUBLE_EQ(upper, c.upper) << c.pointer;
  }
  double l = 1, u = 2;
  pick_on_track(10, 0, 300, 0, 0, l, u);  // no span, no track
  EXPECT_EQ(l, 1);
}

}  // namespace
