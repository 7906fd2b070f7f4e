// The tool button in headless frames: its exact size, clicks, the pointing hand while hovered, and the fill
// and ink of each state on a light and a dark surface; the choice button's border by state.
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <set>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"

namespace ortval::studio {
namespace {

bool has_rgb(const std::set<ImU32>& colours, ImU32 rgb) {
  for (const ImU32 c : colours)
    if ((c & 0x00FFFFFF) == (rgb & 0x00FFFFFF)) return true;
  return false;
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(600, 400)};
  ImVec2 min, max;
  std::set<ImU32> colours;
  ImGuiMouseCursor cursor{};
  ToolResponse response;
  void frame(const std::function<ToolResponse()>& body) {
    headless.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(500, 300));
      ImGui::Begin("Leiste");
      response = body();
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
      colours.clear();
      for (const ImDrawVert& v : ImGui::GetWindowDrawList()->VtxBuffer) colours.insert(v.col);
      ImGui::End();
      cursor = ImGui::GetMouseCursor();
    });
  }
};

TEST(ToolButton, SizeClicksHoverAndColours) {
  Frames f;
  ImGui::GetIO().MousePos = ImVec2(-100, -100);
  const auto plain = [] { return tool_button(96, 40, "wall", "Wand", false, false); };
  f.frame(plain);
  EXPECT_FLOAT_EQ(f.max.x - f.min.x, 96);
  EXPECT_FLOAT_EQ(f.max.y - f.min.y, 40);
  EXPECT_FALSE(f.colours.contains(IM_COL32(235, 241, 245, 255))) << "no fill when idle";
  EXPECT_NE(f.cursor, ImGuiMouseCursor_Hand);

  ImGui::GetIO().MousePos = ImVec2((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
  f.frame(plain);
  f.frame(plain);
  EXPECT_TRUE(f.response.hovered);
  EXPECT_TRUE(f.colours.contains(IM_COL32(235, 241, 245, 255))) << "hover fill";
  EXPECT_EQ(f.cursor, ImGuiMouseCursor_Hand);
  // The hover fill and the hand under the pointer in a disabled area too; a click does nothing there.
  const auto disabled = [&] {
    ImGui::BeginDisabled();
    const ToolResponse r = plain();
    ImGui::EndDisabled();
    return r;
  };
  f.frame(disabled);
  f.frame(disabled);
  EXPECT_TRUE(has_rgb(f.colours, IM_COL32(235, 241, 245, 255))) << "hover fill in a disabled area";
  EXPECT_EQ(f.cursor, ImGuiMouseCursor_Hand);
  ImGui::GetIO().MouseDown[0] = true;
  f.frame(disabled);
  ImGui::GetIO().MouseDown[0] = false;
  f.frame(disabled);
  EXPECT_FALSE(f.response.clicked);
  f.frame(plain);
  ImGui::GetIO().MouseDown[0] = true;
  f.frame(plain);
  ImGui::GetIO().MouseDown[0] = false;
  f.frame(plain);
  EXPECT_TRUE(f.response.clicked);

  f.frame([] { return tool_button(96, 41, "plan", "Plan", true, false); });
  EXPECT_TRUE(f.colours.contains(IM_COL32(222, 246, 248, 255)));
  EXPECT_TRUE(f.colours.contains(IM_COL32(0, 120, 140, 255))) << "teal ink when selected";
  f.frame([] {
    ImGui::BeginDisabled();
    const ToolResponse r = tool_button(96, 41, "plan", "Plan", true, false);
    ImGui::EndDisabled();
    return r;
  });
  EXPECT_FALSE(has_rgb(f.colours, IM_COL32(0, 120, 140, 255))) << "ink, not teal, in a disabled area";
  EXPECT_TRUE(has_rgb(f.colours, IM_COL32(222, 246, 248, 255))) << "the selected fill stays";
  EXPECT_FALSE(f.colours.contains(IM_COL32(222, 246, 248, 255))) << "faded";
  f.frame([] { return tool_button(30, 30, "close", "", true, true); });
  EXPECT_TRUE(f.colours.contains(IM_COL32(67, 213, 230, 255)));
  EXPECT_TRUE(f.colours.contains(IM_COL32(16, 27, 44, 255)));

  EXPECT_EQ(semibold_ink_text(std::string("Fläche"), 14), semibold_ink_text("Fläche", 14));
  EXPECT_EQ(semibold_ink_text("Fläche", 14).family, "Semi");
}

// The border is grey at rest and teal when selected; under the pointer it turns teal over the animation
// time, and back when the pointer leaves.
TEST(ChoiceButton, BorderFollowsSelectionAndHoverOverTheAnimationTime) {
  Frames f;
  const ImU32 grey = col32(border_grey), teal_line = col32(teal);
  const auto choice = [](bool selected) {
    return [selected] {
      semi_choice_button(120, "Wahl", selected);
      return ToolResponse{};
    };
  };
  ImGui::GetIO().MousePos = ImVec2(-100, -100);
  f.frame(choice(false));
  EXPECT_TRUE(f.colours.contains(grey));
  EXPECT_FALSE(f.colours.contains(teal_line));
  f.frame(choice(true));
  EXPECT_TRUE(f.colours.contains(teal_line));
  EXPECT_FALSE(f.colours.contains(grey)) << "a selected choice has a teal border";

  // 16 ms a frame: four frames are part of the way, nine are past 0.14 s.
  ImGui::GetIO().MousePos = ImVec2((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
  for (int i = 0; i < 4; ++i) f.frame(choice(false));
  EXPECT_FALSE(f.colours.contains(grey)) << "fading";
  EXPECT_FALSE(f.colours.contains(teal_line)) << "fading";
  for (int i = 0; i < 6; ++i) f.frame(choice(false));
  EXPECT_TRUE(f.colours.contains(teal_line)) << "teal when hovered";
  EXPECT_FALSE(f.colours.contains(grey));
  ImGui::GetIO().MousePos = ImVec2(-100, -100);
  for (int i = 0; i < 10; ++i) f.frame(choice(false));
  EXPECT_TRUE(f.colours.contains(grey)) << "grey again";
  EXPECT_FALSE(f.colours.contains(teal_line));
}

}  // namespace
}  // namespace ortval::studio
