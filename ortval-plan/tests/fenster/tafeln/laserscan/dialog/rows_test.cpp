// The station form pieces: what a mark row shows with and without a report, a click selecting a row in a
// headless frame, the second-station button with its summary, and the pick view's toolbar.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/rows.hpp"

namespace {
using namespace ortval::laserscan;
using duzurazoruz::passung::Mark;
using duzurazoruz::passung::Report;
using duzurazoruz::passung::Role;

const std::vector<Mark> marks = {{"P1", Role::anchor, {0.003, 0, 0}, {0, 0, 0}},
                                 {"K1", Role::check, {0, 0.020000001, 0}, {0, 0, 0}},
                                 {"K2", Role::check, {0, 0, 0.0301}, {0, 0, 0}}};

TEST(MarkRows, RoleOrDistanceAndColour) {
  EXPECT_EQ(mark_row_look(marks[0], std::nullopt).text, "Pass");
  EXPECT_EQ(mark_row_look(marks[0], std::nullopt).colour, (std::array<int, 3>{17, 32, 51}));
  EXPECT_EQ(mark_row_look(marks[1], std::nullopt).text, "Kontrolle");
  EXPECT_EQ(mark_row_look(marks[1], std::nullopt).colour, (std::array<int, 3>{0, 120, 140}));
  // A report without sweeps measures under the identity.
  const Report report{1, marks, 1, 1, {}, false};
  EXPECT_EQ(mark_row_look(marks[0], report).text, "3,0 mm");
  EXPECT_EQ(mark_row_look(marks[1], report).colour,
            (std::array<int, 3>{0, 120, 140}));  // 20.000001 mm is within
  EXPECT_EQ(mark_row_look(marks[2], report).text, "30,1 mm");
  EXPECT_EQ(mark_row_look(marks[2], report).colour, (std::array<int, 3>{174, 54, 34}));
  EXPECT_EQ(station_summary_line(report), "2 Kontrollen · max. 30,10 mm");
  EXPECT_EQ(second_station_label(std::nullopt), "Zweite Station öffnen");
}

TEST(MarkRows, AClickSelectsItsRowAndTheButtonAsks) {
  plattform::testing::HeadlessWindow gui({800, 600}, "Punktpaare", {400, 300}, 0);
  std::optional<std::size_t> selection;
  bool requested = false;
  ImVec2 second_row, button;
  auto frame = [&](ImVec2 mouse, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    gui.frame([&] {
      show_mark_rows(marks, selection, std::nullopt);
      ImGui::SetCursorPosY(ImGui::GetCursorPosY());
      second_station_button(std::nullopt, std::nullopt, requested);
      button = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                      (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
    });
  };
  frame(ImVec2(-100, -100), false);
  // The rows follow each other at one line's height; the second one's middle.
  const float line = ImGui::GetTextLineHeightWithSpacing();
  second_row = ImVec2(40, ImGui::GetStyle().WindowPadding.y + ImGui::GetFrameHeight() + line * 1.5f);
  frame(second_row, false);
  frame(second_row, true);
  frame(second_row, false);
  EXPECT_EQ(selection, 1u);
  const ImVec2 at = button;
  frame(at, false);
  frame(at, true);
  frame(at, false);
  EXPECT_TRUE(requested);
}

// The pick view draws the pair view's toolbar: a new choice of scans or the overview drops the pending
// pick and the last point; "Von oben" keeps them.
TEST(PickViewControls, TheToolbarDropsThePickOnlyWhereItResetsTheView) {
  plattform::testing::HeadlessWindow gui({800, 600}, "Punktbild", {600, 200}, 0);
  struct Case {
    const char* press;
    std::uint8_t shown;
    bool pick_kept;
  };
  for (const Case& c : {Case{"Von oben", 0, true}, Case{"B", 1, false}, Case{"Übersicht", 2, false}}) {
    PickView v;
    v.shown = 0;
    v.pick_target = 1;
    v.last = PickedPoint{};
    v.zoom = 3;
    for (int i = 0; i < 3; ++i) {
      gui.frame([&] {
        if (i == 1) ImGui::ActivateItem(ImGui::GetID(c.press));
        pick_view_controls(true, v);
      });
    }
    EXPECT_EQ(v.shown, c.shown) << c.press;
    EXPECT_EQ(v.zoom, 1) << c.press;
    EXPECT_EQ(v.pick_target == 1, c.pick_kept) << c.press;
    EXPECT_EQ(v.last.has_value(), c.pick_kept) << c.press;
  }
}

}  // namespace
