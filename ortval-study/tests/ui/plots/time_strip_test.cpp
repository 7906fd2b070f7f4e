// The time strips' clamp and width, and the axis label builders of the hourly, frame, month and decay
// charts.
#include "ortval-study/src/ui/plots/time_strip.hpp"

#include <gtest/gtest.h>

#include "Plattform/gui/headless.hpp"
#include "imgui.h"

namespace studie::ui {
namespace {

// Adds whole days and hours as seconds, so hour 13 contributes 46800; the hour is not
// range-checked.
grundlage::dates::UtcTime at(int year, int month, int day, int hour) {
  return {grundlage::dates::days_from_civil(year, month, day) * 86400 + hour * 3600, 0};
}

TEST(TimeStrip, LabelsByKindAndCount) {
  const auto start = at(2026, 3, 7, 13);
  // The second index is exclusive: 0 to 2 labels hours 0 and 1. The last argument picks the form,
  // 24 giving the bare hour and 25 putting the day in front.
  EXPECT_EQ(hour_labels(start, 0, 2, 24), (std::vector<std::string>{"13 h", "14 h"}));
  EXPECT_EQ(hour_labels(start, 0, 1, 25), (std::vector<std::string>{"07. 13h"}));
  EXPECT_EQ(hour_labels(start, 11, 12, 25), (std::vector<std::string>{"08. 00h"}));  // over midnight
  std::vector<records::Monthly> months(2);
  months[0].year = 2024, months[0].month = 1;
  months[1].year = 2005, months[1].month = 3;
  EXPECT_EQ(month_labels(months), (std::vector<std::string>{"01/24", "03/5"}));
  // Steps are 10 ms apart, so indices 2 and 3 read 20 and 30 ms.
  EXPECT_EQ(decay_time_labels(2, 4), (std::vector<std::string>{"20 ms", "30 ms"}));
  std::vector<records::Frame> frames(1);
  frames[0].time = at(2026, 12, 31, 23);
  EXPECT_EQ(frame_labels(frames), (std::vector<std::string>{"31. 23h"}));
  EXPECT_EQ(strip_time_text(frames[0].time), "31.12.2026 · 23 UTC");
  // 600 loses 168; the same deduction would leave 200 with 32, below the 40 expected here.
  EXPECT_EQ(strip_slider_width(200), 40);
  EXPECT_EQ(strip_slider_width(600), 432);
}

TEST(TimeStrip, PickedIndexIsClampedBeforeTheSliderAndAnEmptyStripDrawsNothing) {
  plattform::gui::HeadlessGui gui(400, 200);
  std::vector<records::Hour> hours(3);
  std::uint64_t picked = 9, none = 5;
  gui.begin_frame();
  ImGui::Begin("strip");
  show_hour_strip(picked, hours);
  show_result_hour_strip(none, 0, at(2026, 1, 1, 0));
  ImGui::End();
  gui.end_frame();
  // Index 9 is written back as 2, the last of three hours; with a count of zero there is no last
  // index, and 5 stays.
  EXPECT_EQ(picked, 2u);
  EXPECT_EQ(none, 5u);
}

}  // namespace
}  // namespace studie::ui
