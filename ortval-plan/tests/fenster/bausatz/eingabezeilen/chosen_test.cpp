// The chosen items list: labels and enabled states by kind, host and mode, and in headless frames an
// untick that drops one item while a door on a chosen wall cannot be dropped.
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/chosen.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval;
using namespace ortval::eingabezeilen;
using gebaeude::Kind;

gebaeude::Item item(std::uint32_t id, Kind kind, std::uint32_t host = 0) {
  gebaeude::Item it;
  it.id = id;
  it.kind = kind;
  it.host = host;
  return it;
}

TEST(ChosenItems, LabelsAndEnabledStates) {
  const std::set<std::uint32_t> chosen{3, 12, 14, 4};
  struct Case {
    gebaeude::Item item;
    std::uint8_t mode;
    const char* label;
    bool enabled;
  };
  for (const Case& c : {Case{item(12, Kind::door, 3), 2, "Tür 12   ·   Wand 3", false},
                        Case{item(14, Kind::window, 9), 2, "Fenster 14", true},
                        Case{item(4, Kind::line), 1, "Linie 4", false},
                        Case{item(3, Kind::wall), 2, "Wand 3", true}}) {
    const ChosenEntry e = chosen_entry(c.item, chosen, c.mode);
    EXPECT_EQ(e.label, c.label);
    EXPECT_EQ(e.enabled, c.enabled) << c.label;
  }
}

TEST(ChosenItems, UntickDropsOnlyEnabledItems) {
  plattform::testing::HeadlessWindow gui({500, 300}, "Auswahl", {400, 200});
  const std::vector<gebaeude::Item> items{item(3, Kind::wall), item(12, Kind::door, 3), item(7, Kind::line)};
  std::set<std::uint32_t> chosen{3, 12};  // the line is not chosen and not listed
  float rows[2]{};
  auto frame = [&](ImVec2 mouse, bool down) {
    ImGui::GetIO().MousePos = mouse;
    ImGui::GetIO().MouseDown[0] = down;
    gui.frame([&] {
      const float top = ImGui::GetCursorScreenPos().y, step = ImGui::GetFrameHeightWithSpacing();
      rows[0] = top + ImGui::GetFrameHeight() / 2;
      rows[1] = rows[0] + step;
      chosen_items_list(items, chosen, 2);
    });
  };
  const auto click = [&](int row) {
    for (bool down : {false, true, false}) frame(ImVec2(18, rows[row]), down);
  };
  frame(ImVec2(-100, -100), false);
  click(1);
  EXPECT_TRUE(chosen.contains(12)) << "the door goes with its wall";
  click(0);
  EXPECT_EQ(chosen, std::set<std::uint32_t>{12});
}

}  // namespace
