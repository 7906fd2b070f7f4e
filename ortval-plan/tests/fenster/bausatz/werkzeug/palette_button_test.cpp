// The tool palette button in headless frames: a click switches the tool, a disabled button ignores it, the
// compact form is lower, the hover text names the key, and the 3D view shows no tool as selected.
#include "ortval-plan/src/fenster/bausatz/werkzeug/palette_button.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace {
using namespace ortval;

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(800, 600), "Werkzeuge", ImVec2(400, 300), 0};
  ImVec2 min, max;
  // One frame with the pointer at `mouse`; remembers the button's rectangle.
  void operator()(app::EditorState& s, const werkzeug::PaletteButton& b, ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    headless.frame([&] {
      werkzeug::show_tool_palette_button(s, app::WindowCalls{}, b);
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  }
  void click(app::EditorState& s, const werkzeug::PaletteButton& b) {
    (*this)(s, b, ImVec2(-50, -50), false);
    const ImVec2 at((min.x + max.x) / 2, (min.y + max.y) / 2);
    (*this)(s, b, at, false);
    (*this)(s, b, at, true);
    (*this)(s, b, at, false);
  }
};

werkzeug::PaletteButton wall_button(bool enabled, bool compact) {
  return {enabled, 58, compact, "wall", "Wand", app::EditorTool::WallRectangle, "Wandzug zeichnen", 'W'};
}

TEST(ToolPaletteButton, ClickSwitchesUnlessDisabledAndCompactIsLower) {
  Frames frame;
  app::EditorState s;
  ASSERT_NE(s.view.tool, app::EditorTool::WallRectangle);

  frame.click(s, wall_button(false, false));
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);  // disabled: nothing changes
  EXPECT_FLOAT_EQ(frame.max.y - frame.min.y, werkzeug::palette_button_height);

  frame.click(s, wall_button(true, true));
  EXPECT_EQ(s.view.tool, app::EditorTool::WallRectangle);
  EXPECT_FLOAT_EQ(frame.max.y - frame.min.y, werkzeug::compact_palette_button_height);
  EXPECT_FLOAT_EQ(frame.max.x - frame.min.x, 58);
}

TEST(ToolPaletteButton, HoverTextAndSelection) {
  EXPECT_EQ(werkzeug::palette_hover_text("Wandzug zeichnen", 'W'), "Wandzug zeichnen   W");

  app::EditorState s;
  s.view.tool = app::EditorTool(3);
  EXPECT_TRUE(werkzeug::palette_button_selected(s.view, 3));
  EXPECT_FALSE(werkzeug::palette_button_selected(s.view, 4));
  s.view.three_d_mode = true;
  EXPECT_FALSE(werkzeug::palette_button_selected(s.view, 3));
}

}  // namespace
