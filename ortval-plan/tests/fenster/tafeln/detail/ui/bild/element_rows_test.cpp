// The detail editor's element and tab rows: texts, offered elements, tab captions and widths as tables,
// and in headless frames that a tab click selects its tab and that picking the shown element moves
// nothing.
#include "ortval-plan/src/fenster/bausatz/bauteilzeilen/element_rows.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/phasenwahl/picker.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail_ui;
using namespace ortval::detail;

TEST(DetailElementRows, TextsAndTabs) {
  gebaeude::Items items = fixtures::four_walls(7);
  items.push_back(fixtures::window(3, {1, 0}, {2, 0}, 7));
  items.push_back(fixtures::door(12, {4, 0}, {5, 0}, 7));
  EXPECT_EQ(bauteilzeilen::detail_elements(items).size(), 5u) << "four walls and the window, no door";

  EXPECT_FALSE(bauteilzeilen::element_pick_moves_focus({true, 7}, 7));
  EXPECT_TRUE(bauteilzeilen::element_pick_moves_focus({true, 8}, 7));
  EXPECT_FALSE(bauteilzeilen::element_pick_moves_focus({false, 8}, 7));

  EXPECT_EQ(bauteilzeilen::detail_tab_caption(0, true), "Aufbau");
  EXPECT_EQ(bauteilzeilen::detail_tab_caption(1, false), "Prüfung");
  EXPECT_EQ(bauteilzeilen::detail_tab_caption(1, true), "Prüfung •");
  EXPECT_EQ(bauteilzeilen::detail_tab_caption(2, true), "Verlauf");
  EXPECT_EQ(bauteilzeilen::detail_tab_width(314), 100.0f);
}

TEST(DetailElementRows, TabClicksInFrames) {
  plattform::testing::HeadlessWindow gui({600, 400}, "Detail", {340, 300});
  std::uint8_t tab = 0;
  bool proposal = true;
  const auto frame = [&](const char* activate) {
    gui.frame([&] {
      if (activate) ImGui::ActivateItem(ImGui::GetID(activate));
      bauteilzeilen::detail_tab_row(tab, proposal);
    });
  };
  frame(nullptr);
  frame("###detailtab1");
  frame(nullptr);
  EXPECT_EQ(tab, 1);
  proposal = false;
  frame("###detailtab2");
  frame(nullptr);
  EXPECT_EQ(tab, 2);
}

// The list of the combo box offers each wall and each window standing in a wall with its measures; a click
// on an entry picks that element, a window whose wall is gone is not offered.
TEST(DetailElementRows, ObjectListPicksByClick) {
  gebaeude::Items items = fixtures::four_walls(7);
  for (gebaeude::Item& wall : items) wall.thick = 0.24;
  items.push_back(fixtures::window(3, {1, 0}, {2.2, 0}, 7));
  items.push_back(fixtures::window(20, {1, 5}, {2, 5}, 99));
  plattform::testing::HeadlessWindow gui({600, 400}, "Detail", {500, 300});
  bauteilzeilen::ElementPick pick;
  const auto frame = [&](std::optional<std::pair<int, std::string>> activate) {
    gui.frame([&] {
      if (activate) {
        ImGui::PushID(activate->first);
        ImGui::ActivateItem(ImGui::GetID(activate->second.c_str()));
        ImGui::PopID();
      }
      bauteilzeilen::detail_object_list(pick, items, 7);
    });
  };
  const auto click = [&](int id, const std::string& entry) {
    pick = {};
    frame(std::pair{id, entry});
    frame(std::nullopt);
    return pick;
  };
  const bauteilzeilen::ElementPick window = click(3, "Fenster 03   ·   Wand 07   ·   1200 × 1400 mm");
  EXPECT_TRUE(window.clicked);
  EXPECT_EQ(window.id, 3u);
  EXPECT_EQ(click(8, "Wand 08   ·   240 × 2500 mm").id, 8u);
  EXPECT_FALSE(click(20, "Fenster 20   ·   Wand 99   ·   1000 × 1400 mm").clicked);
}

// The element row: a click in the small plan picks the wall under it; the opened list of the combo box
// draws its entries with the font's texture, though the closed text uses the semibold face.
TEST(DetailElementRows, PlanPickAndOpenList) {
  gebaeude::Items items = fixtures::four_walls(7);
  plattform::testing::HeadlessWindow gui({600, 400}, "Detail", {500, 300});
  bauteilzeilen::ElementPick pick;
  const auto row = [&] {
    pick = {};
    bauteilzeilen::detail_element_row(pick, items, 7);
  };
  gui.frame(row);
  // Wall 8 is the second of the four: its middle in the small plan, which opens the row.
  const auto map = phasenwahl::detail_picker_map(items, gui.origin.x, gui.origin.y);
  ASSERT_TRUE(map);
  const gebaeude::Item& wall = items[1];
  const ImVec2 middle(float((wall.a.x + wall.b.x) / 2 * map->scale + map->offset_x),
                      float((wall.a.y + wall.b.y) / 2 * map->scale + map->offset_y));
  bool picked = false;
  for (bool down : {false, true, false}) {
    gui.pointer(middle, down);
    gui.frame(row);
    picked = picked || (pick.clicked && pick.id == wall.id);
  }
  EXPECT_TRUE(picked);
  EXPECT_EQ(wall.id, 8u);

  gui.pointer_away();
  gui.frame([&] {
    ImGui::ActivateItem(ImGui::GetID("##detail-object"));
    row();
  });
  gui.frame(row);
  const ImGuiWindow* list = gui.holding("##Combo");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Active);
  ASSERT_GT(list->DrawList->CmdBuffer.Size, 0);
  for (const ImDrawCmd& cmd : list->DrawList->CmdBuffer)
    if (cmd.ElemCount) EXPECT_EQ(cmd.TextureId, ImGui::GetIO().Fonts->TexID);
}

}  // namespace
