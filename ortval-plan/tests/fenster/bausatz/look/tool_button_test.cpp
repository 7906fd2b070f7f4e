// The tool button in headless frames: its exact size, clicks, the pointing hand while hovered, and the fill
// and ink of each state on a light and a dark surface; the choice button's and the toolkit widgets' borders
// by state.
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::look {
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
  std::vector<ImDrawVert> vertices;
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
      vertices.assign(ImGui::GetWindowDrawList()->VtxBuffer.begin(),
                      ImGui::GetWindowDrawList()->VtxBuffer.end());
      for (const ImDrawVert& v : vertices) colours.insert(v.col);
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

// How wide the lines of one colour reach, left to right; 0 when none is drawn.
float width_of(const Frames& f, ImU32 colour) {
  float lo = 1e9f, hi = -1e9f;
  for (const ImDrawVert& v : f.vertices)
    if (v.col == colour) lo = std::min(lo, v.pos.x), hi = std::max(hi, v.pos.x);
  return hi > lo ? hi - lo : 0;
}

// The toolkit's widgets through the look: no teal at rest, a teal point round the frame under the pointer and
// half a point more round the selection; where the caller set its own border, none.
TEST(StateBorder, TealUnderThePointerAndRoundTheSelection) {
  Frames f;
  apply_theme(f.headless.context());
  // Lines without smoothing reach exactly half their width past the frame's edge.
  ImGui::GetStyle().AntiAliasedLines = false;
  const ImU32 grey = col32(border_grey), teal_line = col32(teal);
  struct Case {
    const char* name;
    // Draws the widget, selected where it can be, and gives the width its frame border reaches (0: not
    // checked).
    std::function<float(bool selected)> draw;
    bool selectable, toolkit_border;
  };
  static bool ticked = false;
  const Case cases[] = {
      {"button", [](bool) { return button("Wand", ImVec2(120, 30)), 120.0f; }, false, true},
      {"selectable", [](bool on) { return selectable("Zeile", on, 0, ImVec2(120, 0)), 0.0f; }, true, false},
      {"checkbox", [](bool) { return checkbox("Sichtbar", &ticked), ImGui::GetFrameHeight(); }, false, true},
      {"radio_button", [](bool on) { return radio_button("Eins", on), 0.0f; }, true, true},
      {"small_button", [](bool) { return small_button("Klein"), 0.0f; }, false, true},
      {"input_text",
       [](bool) {
         static char text[16] = "Wand";
         ImGui::SetNextItemWidth(140);
         return input_text("Name", text, sizeof text), 140.0f;
       },
       false,
       true},
      {"drag_int",
       [](bool) {
         static int value = 3;
         ImGui::SetNextItemWidth(140);
         return drag_int("Zahl", &value), 140.0f;
       },
       false,
       true},
      {"collapsing_header", [](bool) { return collapsing_header("Abschnitt"), 0.0f; }, false, true},
      {"menu_item", [](bool on) { return menu_item("Eintrag", nullptr, on), 0.0f; }, true, false},
      {"tree_node",
       [](bool) {
         if (tree_node("ast", "Ast")) ImGui::TreePop();
         return 0.0f;
       },
       false,
       false},
      {"begin_combo",
       [](bool) {
         ImGui::SetNextItemWidth(140);
         if (begin_combo("##art", "Mauerwerk")) ImGui::EndCombo();
         return 140.0f;
       },
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float frame_width = 0;
    const auto draw = [&](bool selected) {
      return [&, selected] {
        frame_width = c.draw(selected);
        return ToolResponse{};
      };
    };
    ImGui::GetIO().MousePos = ImVec2(-100, -100);
    f.frame(draw(false));
    EXPECT_FALSE(f.colours.contains(teal_line)) << "at rest";
    if (c.toolkit_border) {
      EXPECT_TRUE(f.colours.contains(grey)) << "the theme's grey at rest";
    }
    ImGui::GetIO().MousePos = ImVec2((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
    f.frame(draw(false));
    f.frame(draw(false));
    const float hovered = width_of(f, teal_line);
    EXPECT_GT(hovered, 0) << "teal under the pointer";
    if (frame_width > 0) {
      EXPECT_NEAR(hovered, frame_width, 0.05f) << "1 point round the frame";
    }
    if (!c.selectable) continue;
    ImGui::GetIO().MousePos = ImVec2(-100, -100);
    f.frame(draw(true));
    EXPECT_NEAR(width_of(f, teal_line) - hovered, 0.5f, 0.05f) << "1.5 points round the selection";
  }

  // An open combo keeps its frame teal while its list is shown.
  const auto combo = [] {
    ImGui::SetNextItemWidth(140);
    if (begin_combo("##offen", "Mauerwerk")) {
      ImGui::Selectable("Beton");
      ImGui::EndCombo();
    }
    return ToolResponse{};
  };
  f.frame(combo);
  ImGui::GetIO().MousePos = ImVec2((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
  for (bool down : {false, true, false}) {
    ImGui::GetIO().MouseDown[0] = down;
    f.frame(combo);
  }
  ImGui::GetIO().MousePos = ImVec2(400, 20);
  f.frame(combo);
  EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
  EXPECT_NEAR(width_of(f, teal_line), 140, 0.05f) << "the open combo's frame";

  // A caller's own border colour, and a frame border turned off, stay as the caller set them.
  const auto own = [](ImGuiCol col, auto value) {
    return [col, value] {
      if constexpr (std::is_same_v<decltype(value), float>)
        ImGui::PushStyleVar(col, value);
      else
        ImGui::PushStyleColor(col, value);
      button("Eigen", ImVec2(120, 30));
      if constexpr (std::is_same_v<decltype(value), float>)
        ImGui::PopStyleVar();
      else
        ImGui::PopStyleColor();
      return ToolResponse{};
    };
  };
  for (const auto& body : {std::function<ToolResponse()>(own(ImGuiCol_Border, ImVec4(vec4(warning_red)))),
                           std::function<ToolResponse()>(own(ImGuiStyleVar_FrameBorderSize, 0.0f))}) {
    f.frame(body);
    ImGui::GetIO().MousePos = ImVec2((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
    f.frame(body);
    f.frame(body);
    EXPECT_FALSE(f.colours.contains(teal_line)) << "the caller's own border";
    ImGui::GetIO().MousePos = ImVec2(-100, -100);
  }
}

}  // namespace
}  // namespace ortval::look
