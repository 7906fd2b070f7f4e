// The phase change list selected by key and toggled by clicks, the entry texts, and the group value
// column's width and field in headless frames.
#include "ortval-plan/src/fenster/bausatz/bloecke/blocks.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "ortval-plan/tests/support/field_frames.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::bloecke;

phasen::PhaseRow row(std::string token, gebaeude::Item item, std::string action) {
  phasen::PhaseRow r;
  r.token = std::move(token);
  r.item = item;
  r.action = std::move(action);
  return r;
}

TEST(PhaseChanges, TextsAndClicksBySelectionKey) {
  phasen::PhaseRow wall = row("k1", fixtures::wall(7, {0, 0}, {4, 0}), "neu");
  wall.volume = 0.4126;
  phasen::PhaseRow door = row("k2", fixtures::door(9, {1, 0}, {2, 0}, 7), "entfernt");
  phasen::PhaseRow work = row("k3", fixtures::wall(12, {0, 0}, {1, 0}), "Durchbruch");
  work.wall_work = true;
  work.wall = 3;
  work.volume = 0.1;
  EXPECT_EQ(phase_change_text(wall), "Wand 7 · neu");
  EXPECT_EQ(phase_change_text(door), "Tür 9 · entfernt");
  EXPECT_EQ(phase_change_text(work), "Durchbruch · W3 / Nr. 12");

  std::vector<phasen::PhaseRow> rows{wall};
  std::optional<std::string> selected = "elsewhere";  // a key of another phase: nothing selected, kept
  fixtures::FieldFrames list(
      [&] {
        ImGui::BeginGroup();  // the clicks land on the middle of the whole list
        show_phase_changes(rows, selected);
        ImGui::EndGroup();
        return false;
      },
      ImVec2(400, 200));
  list.frame();
  EXPECT_EQ(selected, "elsewhere");
  list.start_typing();  // a click on the only row
  EXPECT_EQ(selected, "k1");
  list.start_typing();
  EXPECT_FALSE(selected);

  rows.clear();
  list.frame();  // "Für diese Phase gibt es hier keine Änderungen." and nothing else
  EXPECT_FALSE(selected);
}

// The entry's amount stands in a framed group at the row's right end, the frame inside the row.
TEST(PhaseChanges, AmountStandsInAFrame) {
  phasen::PhaseRow wall = row("k1", fixtures::wall(7, {0, 0}, {4, 0}), "neu");
  wall.volume = 0.4126;
  std::optional<std::string> selected;
  float amount_height = 0, amount_right = 0, row_right = 0;
  fixtures::FieldFrames list(
      [&] {
        row_right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        ImGui::BeginGroup();
        phase_change_row(false, wall);
        ImGui::EndGroup();
        amount_height = ImGui::GetItemRectSize().y;
        amount_right = ImGui::GetItemRectMax().x;
        return false;
      },
      ImVec2(400, 200));
  list.frame();
  EXPECT_GE(amount_height, 13 + 2 * 6) << "the row holds the frame's padding around the 13-point amount";
  EXPECT_LE(amount_right, row_right + 0.5f) << "the frame ends at the row's right edge";
}

TEST(GroupColumn, WidthAndChosenGroup) {
  EXPECT_EQ(group_column_min_width(200), 95.0f);
  EXPECT_EQ(group_column_min_width(300), 170.0f);
  std::vector<GroupValue> groups{{4, 120.0}, {9, 300.0}};
  std::optional<std::uint32_t> chosen = 9;
  float field_width = 0;
  fixtures::FieldFrames column(
      [&] {
        show_group_value_column(400, true, chosen, groups);
        field_width = ImGui::GetItemRectSize().x;
        return false;
      },
      ImVec2(400, 200));
  column.enter("450,5");
  EXPECT_EQ(groups[1].value, 450.5);
  EXPECT_EQ(field_width, 265.0f) << "the value field is the panel's width less 135 points";
  EXPECT_EQ(groups[0].value, 120.0);
  chosen = 5;  // not in the list: "Gruppe wählen"
  column.frame();
  EXPECT_EQ(groups[1].value, 450.5);
}

}  // namespace
