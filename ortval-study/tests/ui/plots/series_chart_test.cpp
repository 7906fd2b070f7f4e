// The value axis, the index labels and the card of the series chart.
#include "ortval-study/src/ui/plots/series_chart.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "Plattform/gui/headless.hpp"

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

// A legend longer than the card is cut at the card's edge: everything the chart draws is clipped to it.
TEST(SeriesChart, DrawsOnlyInsideItsCard) {
  plattform::gui::HeadlessGui gui(800, 600);
  gui.begin_frame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(800, 600));
  ImGui::Begin("chart");
  ImDrawList* list = ImGui::GetWindowDrawList();
  const int first = list->CmdBuffer.Size - 1;
  const ImVec2 min(20, 20), max(300, 220);
  const std::vector<Series> series{{std::string(80, 'W'), {1, 2, 3}, IM_COL32(200, 0, 0, 255)},
                                   {"Kühlung", {2, 1, 0}, IM_COL32(0, 0, 200, 255)}};
  show_series_chart(min, max, false, "Monate", "kWh", series, {}, std::nullopt, true, "##chart");
  int beyond = 0;
  for (int c = std::max(first, 0); c < list->CmdBuffer.Size; ++c) {
    const ImDrawCmd& cmd = list->CmdBuffer[c];
    for (unsigned i = 0; i < cmd.ElemCount; ++i) {
      const ImDrawVert& v = list->VtxBuffer[int(cmd.VtxOffset) + list->IdxBuffer[int(cmd.IdxOffset + i)]];
      if (v.pos.x > max.x + 0.5f && cmd.ClipRect.z > max.x + 0.5f) ++beyond;
    }
  }
  ImGui::End();
  gui.end_frame();
  EXPECT_EQ(beyond, 0) << "drawn past the card's right edge";
}

}  // namespace
}  // namespace studie::ui
