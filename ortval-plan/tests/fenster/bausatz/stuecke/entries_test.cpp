// Drop-down entries in headless frames: a click on another entry selects it once, a click on the marked
// entry changes nothing.
#include "ortval-plan/src/fenster/bausatz/stuecke/entries.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::stuecke;

// Draws the list frame by frame and measures the middle of each row just before the entries are
// drawn. A click aims at the rows stored by the frame before, so one frame with the pointer
// outside has to run first. Both clicks share the same selection and change counter.
TEST(DropDownEntries, ClickSelectsUnmarkedOnly) {
  plattform::testing::HeadlessWindow w({400, 300}, "Liste", {300, 200});
  const std::array<std::string_view, 3> names{"Bestand EG", "Neubau", "Garage"};
  std::size_t selected = 1;
  int changes = 0;
  std::array<float, 3> rows{};
  auto frame = [&](ImVec2 mouse, bool down) {
    w.pointer(mouse, down);
    w.frame([&] {
      const float top = ImGui::GetCursorScreenPos().y, step = ImGui::GetTextLineHeightWithSpacing();
      // Row i's middle lies i + 0.5 line steps below the top: with a step of 20, row 2 is at top +
      // 50.
      for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = top + step * (static_cast<float>(i) + 0.5f);
      if (ortval::stuecke::drop_down_entries(
              names.size(), [&](std::size_t i) { return names[i]; }, selected))
        ++changes;
    });
  };
  const auto click = [&](std::size_t row) {
    for (bool down : {false, true, false}) frame(ImVec2(40, rows[row]), down);
  };
  frame(ImVec2(-100, -100), false);
  click(1);
  EXPECT_EQ(selected, 1u);
  EXPECT_EQ(changes, 0) << "the marked entry";
  click(2);
  EXPECT_EQ(selected, 2u);
  EXPECT_EQ(changes, 1);
}

}  // namespace
