// Two-pane bodies: the sizes of each dialog's panes and dividers, and the panes as drawn in a headless frame.
#include "ortval-plan/src/fenster/bausatz/rahmen/panes.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::rahmen;

TEST(Panes, SizesByDialog) {
  struct Case {
    const char* name;
    PaneLayout layout;
    float reserved, left_w, left_h, divider_h, right_w, right_h;
    bool line;
  };
  const Case cases[] = {
      {"survey", survey_system_panes(1000, 400), 400, 620, 400, 400, 350, 400, false},
      {"evidence", evidence_panes(800, 300), 0, 255, 300, 300, 515, 300, false},
      {"control state", control_state_panes(1000, 300), 338, 360, 337, 332, 0, 337, true},
      {"structure", structure_panes(500, 300), 334, 180, 326, 326, 0, 326, true},
      {"calibration", calibration_photo_panes(300, 408, 200), 200, 300, 200, 200, 400, 200, false},
      {"capture import", capture_import_panes(280, 200), 200, 280, 200, 200, 0, 200, true},
      {"profile body", profile_body_panes(300, 200, 150), 0, 300, 150, 150, 200, 150, false},
  };
  for (const Case& c : cases) {
    const PaneLayout& l = c.layout;
    EXPECT_EQ(l.reserved, c.reserved) << c.name;
    EXPECT_FLOAT_EQ(l.left.width, c.left_w) << c.name;
    EXPECT_EQ(l.left.height, c.left_h) << c.name;
    EXPECT_EQ(l.divider_height, c.divider_h) << c.name;
    EXPECT_EQ(l.right.width, c.right_w) << c.name;
    EXPECT_EQ(l.right.height, c.right_h) << c.name;
    EXPECT_EQ(l.line_divider, c.line) << c.name;
  }
  EXPECT_EQ(evidence_panes(800, 300).divider_colour.r, 224);
  EXPECT_EQ(control_state_panes(800, 300).divider_colour.g, 228);
}

TEST(Panes, DrawnWithTheirContent) {
  plattform::testing::HeadlessWindow w({1200, 800}, "Paneele", {1100, 760});
  PaneRects survey, control;
  int left = 0, right = 0;
  w.frames(2, [&] {
    survey = show_two_panes(
        1000, 300, [&] { ++left; }, [&] { ++right; });
    const float available = ImGui::GetContentRegionAvail().x;
    control = show_control_state_panes(available, 200, nullptr, nullptr);
    show_separator();
    EXPECT_EQ(ImGui::GetItemRectSize().x, 9);
    EXPECT_EQ(ImGui::GetItemRectSize().y, 25);
  });
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 2);
  EXPECT_EQ(survey.left_width, 620);
  EXPECT_EQ(survey.right_width, 350);
  EXPECT_EQ(control.left_height, 237);
  EXPECT_GT(control.right_width, 100) << "the rest of the width";
}

}  // namespace
