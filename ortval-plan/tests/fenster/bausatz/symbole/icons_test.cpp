// The icon painter on a headless draw list: every name draws, unknown and miscased names draw nothing,
// a fully transparent colour leaves nothing visible, and repeated calls draw the same shapes.
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <vector>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using ortval::symbole::paint_icon;

struct Shapes {
  int vertices = 0;
  std::vector<float> positions;
};

Shapes painted(std::string_view name, ImU32 colour, float x = 50, float y = 40) {
  ImDrawList list(ImGui::GetDrawListSharedData());
  list._ResetForNewFrame();
  list.PushClipRectFullScreen();
  list.PushTextureID(ImGui::GetIO().Fonts->TexID);
  paint_icon(&list, x, y, name, colour);
  Shapes s;
  s.vertices = list.VtxBuffer.Size;
  for (const ImDrawVert& v : list.VtxBuffer) s.positions.insert(s.positions.end(), {v.pos.x, v.pos.y});
  return s;
}

TEST(Icons, NamesColoursAndRepeats) {
  plattform::testing::HeadlessWindow gui({200, 200});
  gui.bare([&] {
    const ImU32 ink = IM_COL32(17, 32, 51, 255);
    for (const char* name :
         {"ai",    "dim",   "air",   "pan",   "fit",   "new",    "wall",   "rect",   "line",
          "door",  "undo",  "redo",  "open",  "save",  "cube",   "plan",   "copy",   "plus",
          "light", "trash", "check", "close", "minus", "select", "circle", "window", "export"}) {
      const Shapes s = painted(name, ink);
      EXPECT_GT(s.vertices, 0) << name;
      for (std::size_t i = 0; i < s.positions.size(); i += 2) {
        // Within the 20 × 20 box around the centre, with the stroke, its sharp joins and the
        // anti-aliasing fringe to spare.
        EXPECT_NEAR(s.positions[i], 50, 14.0) << name;
        EXPECT_NEAR(s.positions[i + 1], 40, 14.0) << name;
      }
      EXPECT_EQ(painted(name, 0).vertices, 0) << name << ": fully transparent";
      EXPECT_EQ(painted(name, ink).positions, s.positions) << name;
    }
    for (const char* unknown : {"Wall", "", "w", "walls", "cylinder", "xy"})
      EXPECT_EQ(painted(unknown, ink).vertices, 0) << unknown;
    // The same icon elsewhere is the same drawing moved.
    const Shapes a = painted("minus", ink), b = painted("minus", ink, 60, 45);
    ASSERT_EQ(a.positions.size(), b.positions.size());
    EXPECT_NEAR(b.positions[0] - a.positions[0], 10, 1e-4);
    EXPECT_NEAR(b.positions[1] - a.positions[1], 5, 1e-4);
  });
}

// The door leaf swings on a quarter circle of radius 11 about the glyph point (4.5, 14), placed by the
// centre.
TEST(Icons, DoorArcQuarterCircleAboutTheHinge) {
  const auto arc = ortval::symbole::door_icon_arc_points(50, 40);
  EXPECT_NEAR(arc.front()[0], 44.5f, 1e-5);
  EXPECT_NEAR(arc.front()[1], 33.0f, 1e-5);
  EXPECT_NEAR(arc.back()[0], 55.5f, 1e-5);
  EXPECT_NEAR(arc.back()[1], 44.0f, 1e-5);
  for (const auto& [x, y] : arc) EXPECT_NEAR(std::hypot(x - 44.5f, y - 44.0f), 11.0f, 1e-5);
  EXPECT_NEAR(arc[8][0] - 44.5f, 11 * std::sin(0.7853982f), 1e-5);
}

}  // namespace
