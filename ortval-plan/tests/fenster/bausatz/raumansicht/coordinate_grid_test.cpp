// The coordinate pair grid in a headless frame: a frame without input changes nothing, a drag on a field
// changes its value and sets the caller's flag, and far-off values stay as given.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/coordinate_grid.hpp"

namespace {

using namespace ortval::raumansicht;

TEST(CoordinatePairGrid, DragSetsTheFlagAndFarValuesStay) {
  plattform::testing::HeadlessWindow gui({800, 600}, "Vermessung", {600, 300}, 0);
  std::array<double, 3> project{1, 2, 3}, national{1e9, 5.6e6, 120.25};
  bool changed = false;
  auto step = [&](ImVec2 mouse, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    gui.frame([&] {
      if (ImGui::BeginTable("paar", 4)) {
        show_coordinate_pair_grid(project, national, changed);
        ImGui::EndTable();
      }
    });
  };
  step(ImVec2(-100, -100), false);
  step(ImVec2(-100, -100), false);
  EXPECT_FALSE(changed);
  EXPECT_EQ(project, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(national, (std::array<double, 3>{1e9, 5.6e6, 120.25}));

  // The project x field sits in the second of four equal columns of the first row.
  const ImVec2 at(600.0f * 3 / 8, 30);
  step(at, false);
  step(at, true);
  step(ImVec2(at.x + 40, at.y), true);
  step(ImVec2(at.x + 40, at.y), false);
  EXPECT_TRUE(changed);
  EXPECT_GT(project[0], 1.0);
  EXPECT_EQ(national[0], 1e9);
}

// In a table fitted to its content, as the survey window opens it, each label stays on one line.
TEST(CoordinatePairGrid, LabelsStayOnOneLineInAFittedTable) {
  plattform::testing::HeadlessWindow gui({800, 600}, "Vermessung", {600, 300}, 0);
  std::array<double, 3> project{1, 2, 3}, national{4, 5, 6};
  bool changed = false;
  float height = 0, rows = 0;
  for (int frame = 0; frame < 3; ++frame)
    gui.frame([&] {
      const float top = ImGui::GetCursorPosY();
      if (ImGui::BeginTable("paar", 4, ImGuiTableFlags_SizingFixedFit)) {
        show_coordinate_pair_grid(project, national, changed);
        ImGui::EndTable();
      }
      height = ImGui::GetCursorPosY() - top;
      rows = 3 * (ImGui::GetFrameHeightWithSpacing() + 4);
    });
  EXPECT_LT(height, rows) << "a label wraps letter by letter";
}

}  // namespace
