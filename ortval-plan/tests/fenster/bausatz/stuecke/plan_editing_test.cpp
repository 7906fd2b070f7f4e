// Pieces of plan-editing dialogs: enabling rules and labels as a table, and in headless frames the
// offset result slot and the stair panel's width rule.
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::stuecke;

TEST(PlanEditingPieces, EnablingRulesAndLabels) {
  EXPECT_FALSE(ortval::stuecke::cost_apply_enabled(true, false));
  EXPECT_TRUE(ortval::stuecke::cost_apply_enabled(true, true));
  EXPECT_FALSE(ortval::stuecke::cost_apply_enabled(false, true));
  EXPECT_EQ(ortval::stuecke::type_first_button_label(true), "Zum Detail");
  EXPECT_EQ(ortval::stuecke::type_first_button_label(false), "Abbrechen");
  EXPECT_TRUE(ortval::stuecke::trim_join_apply_enabled(false, "", false, true));
  EXPECT_FALSE(ortval::stuecke::trim_join_apply_enabled(false, "Keine Wand.", false, true));
  EXPECT_FALSE(ortval::stuecke::trim_join_apply_enabled(false, "", false, false));

  EXPECT_TRUE(ortval::stuecke::stair_section_enabled({200, true, false, true, false}));
  EXPECT_FALSE(ortval::stuecke::stair_section_enabled({200, true, false, false, false}));

  EXPECT_EQ(ortval::stuecke::storey_arrangement_size(400, 300), std::make_pair(520.0f, 245.0f));
  EXPECT_EQ(ortval::stuecke::storey_arrangement_size(800, 600), std::make_pair(728.0f, 410.0f));
  EXPECT_EQ(ortval::stuecke::storey_arrangement_size(2000, 1000), std::make_pair(946.0f, 590.0f));
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 400), "Stücke", ImVec2(600, 400), 0};
  ImVec2 first{}, last{};
  void run(const std::function<void()>& piece, ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    headless.frame([&] {
      const ImVec2 start = ImGui::GetCursorScreenPos();
      piece();
      first = ImVec2(start.x + 12, start.y + 6);
    });
  }
  void click_first(const std::function<void()>& piece) {
    run(piece, ImVec2(-100, -100), false);
    const ImVec2 at = first;
    for (bool down : {false, true, false}) run(piece, at, down);
  }
};

TEST(PlanEditingPieces, ClicksInFrames) {
  Frames f;
  std::optional<std::vector<int>> slot;
  int computed = 0;
  bool discard = false;
  const std::function<std::optional<std::vector<int>>()> compute = [&] {
    return std::optional<std::vector<int>>(std::vector<int>{++computed});
  };
  f.click_first([&] { ortval::stuecke::offset_apply_discard_row(compute, slot, discard); });
  ASSERT_TRUE(slot);
  const int first_result = (*slot)[0];
  f.click_first([&] { ortval::stuecke::offset_apply_discard_row(compute, slot, discard); });
  EXPECT_GT((*slot)[0], first_result);  // the second click's list replaced the first
  EXPECT_FALSE(discard);

  // "L- / U-Treppe" only above 151 points; beside the other two where it fits, else on a line below them
  // rather than cut off at the panel's edge.
  struct Row {
    float width;
    bool drawn, beside;
  };
  for (const Row& r :
       {Row{151, false, false}, Row{152, true, false}, Row{300, true, false}, Row{420, true, true}}) {
    bool model = false, section = false, multi = false, drawn = false, beside = false;
    f.run(
        [&] {
          const float top = ImGui::GetCursorScreenPos().y;
          ortval::stuecke::stair_panel_tool_row({r.width, true, false, true, false}, model, section, multi);
          drawn = ImGui::GetItemID() == ImGui::GetID("L- / U-Treppe");
          beside = ImGui::GetItemRectMin().y < top + 10;
        },
        ImVec2(-100, -100),
        false);
    EXPECT_EQ(drawn, r.drawn) << r.width;
    if (r.drawn) EXPECT_EQ(beside, r.beside) << r.width;
  }
}

// The heading's actions in a row of a given width: the cube sits at the right edge, the further actions only
// beside more than 151 points.
TEST(PlanEditingPieces, StairActionsByRowWidth) {
  Frames f;
  struct Case {
    float row;
    bool further;
  };
  for (const Case& c : {Case{120, false}, Case{183, false}, Case{184, true}, Case{400, true}}) {
    bool model = false, further = false;
    float further_right = 0;
    const auto row = [&] {
      ImGui::BeginChild("zeile", ImVec2(c.row, 40));
      ortval::stuecke::show_stair_actions(model, [&] {
        further = true;
        ImGui::Button("Schnitt am Lauf");
        further_right = ImGui::GetItemRectMax().x;
      });
      ImGui::EndChild();
    };
    f.run(row, ImVec2(-100, -100), false);
    f.run(row, ImVec2(-100, -100), false);
    EXPECT_EQ(further, c.further) << c.row;
    const float left = f.first.x - 12;
    if (c.further) {
      EXPECT_LE(further_right, left + c.row - 32) << "left of the cube at " << c.row;
    }
    // A click at the row's right end is the cube's.
    const ImVec2 cube(left + std::max(c.row, 32.0f) - 16, f.first.y - 6 + 15);
    for (bool down : {false, true, false}) f.run(row, cube, down);
    EXPECT_TRUE(model) << c.row;
  }
}

}  // namespace
