// The value axis and the index labels of the series chart.
#include "ortval-study/src/ui/plots/series_chart.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace studie::ui {
namespace {

TEST(SeriesChart, ValueAxisOfBarsAndLines) {
  const double nan = std::nan("");
  const struct {
    std::vector<double> values;
    bool bars;
    double lo, hi;
  } cases[] = {
      {{3, 3, 3}, false, 2.42, 3.58},  // widened by 0.5, then 8 % of the span 1
      {{-4, -1}, true, -4, 0},         // bars keep 0 in range
      {{0, 0}, true, -0.5, 0.5},
      {{1, nan, 11}, false, 0.2, 11.8},
  };
  for (const auto& c : cases) {
    auto r = chart_value_range({{"a", c.values, 0}}, c.bars);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->first, c.lo, 1e-12);
    EXPECT_NEAR(r->second, c.hi, 1e-12);
  }
  EXPECT_FALSE(chart_value_range({{"a", {nan, INFINITY}, 0}}, false));
  EXPECT_FALSE(chart_value_range({}, true));
}

// A gap or an index past the series' end gives no tooltip line; the others still do.
TEST(SeriesChart, TooltipLinesOnlyForSeriesWithAValueAtTheIndex) {
  const Series rain{"Regen", {2.6, 1.25}, 0}, radiation{"Strahlung", {std::nan(""), 60}, 0};
  EXPECT_EQ(series_value_line(rain, 1, "mm"), "Regen  1,25 mm");
  EXPECT_EQ(series_value_line(radiation, 0, "W/m²"), std::nullopt);
  EXPECT_EQ(series_value_line(radiation, 1, "W/m²"), "Strahlung  60,00 W/m²");
  EXPECT_EQ(series_value_line(rain, 2, "mm"), std::nullopt);
}

TEST(SeriesChart, AtMostOneIndexLabelPer52Points) {
  EXPECT_EQ(chart_label_stride(200, 520), 20u);
  EXPECT_EQ(chart_label_stride(12, 800), 1u);
  EXPECT_EQ(chart_label_stride(7, 10), 7u);
}

}  // namespace
}  // namespace studie::ui
