#include "ortval-plan/src/fenster/bausatz/greifen/zeichnen.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Plattform/tests/support/headless_window.hpp"

namespace ortval::greifen {
namespace {

// ImGui lays a line through pixel centres, half a pixel off its end points.
constexpr float centre = 0.5f;

struct Box {
  float min_x, min_y, max_x, max_y;
};

// A current ImGui frame with the default font and one plain (not anti-aliased) draw list, so every line is
// one quad of four vertices.
class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    gui.open(false);
    list = new ImDrawList(ImGui::GetDrawListSharedData());
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    list->Flags = ImDrawListFlags_None;
  }
  void TearDown() override {
    delete list;
    gui.close();
  }
  plattform::testing::HeadlessWindow gui{{800, 600}};
  Box quad(int n) const {  // the n-th line's quad
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (int k = 4 * n; k < 4 * n + 4; ++k) {
      const ImVec2 p = list->VtxBuffer[k].pos;
      b = {std::min(b.min_x, p.x), std::min(b.min_y, p.y), std::max(b.max_x, p.x), std::max(b.max_y, p.y)};
    }
    return b;
  }
  Box all() const {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const ImDrawVert& v : list->VtxBuffer)
      b = {std::min(b.min_x, v.pos.x),
           std::min(b.min_y, v.pos.y),
           std::max(b.max_x, v.pos.x),
           std::max(b.max_y, v.pos.y)};
    return b;
  }
  ImDrawList* list{};
};

TEST_F(Painter, GridLinesEvery52PixelsFromTheCorner) {
  draw_background_grid(list, ImVec2(10, 20), ImVec2(114, 50));  // 104 px wide, 30 px high
  ASSERT_EQ(list->VtxBuffer.Size, 4 * 4) << "three vertical lines and one horizontal";
  for (int i = 0; i < 3; ++i) {
    const Box b = quad(i);
    EXPECT_NEAR((b.min_x + b.max_x) / 2, 10 + 52 * i + centre, 1e-3) << i;
    EXPECT_NEAR(b.min_y, 20 + centre, 1e-3);
    EXPECT_NEAR(b.max_y, 50 + centre, 1e-3);
  }
  EXPECT_NEAR((quad(3).min_y + quad(3).max_y) / 2, 20 + centre, 1e-3);

  list->VtxBuffer.clear();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  draw_background_grid(list, ImVec2(0, 0), ImVec2(nan, 30));  // a NaN extent counts as no step
  EXPECT_EQ(list->VtxBuffer.Size, 2 * 4);
}

TEST_F(Painter, AxisCrossFacingTheCameraHasZStraightUp) {
  draw_axis_cross(list, ImVec2(100, 200), ImVec2(400, 500), 0, 0);
  // X to the right from the centre (148, 246), first in the list.
  const Box x = quad(0);
  EXPECT_NEAR(x.min_x, 148 + centre, 1e-3);
  EXPECT_NEAR(x.max_x, 176 + centre, 1e-3);
  const Box b = all();
  EXPECT_LE(b.min_y, 246 - 28 - 9 + 6) << "Z and its letter above the centre";
  EXPECT_GE(b.min_y, 246 - 28 - 9 - 12);
}

TEST_F(Painter, ScaleBarSitsBottomLeftOnItsPanel) {
  draw_scale_bar(list, ImVec2(0, 0), ImVec2(400, 300), 100);
  // The panel first: from (8, 259) to (16 + max(50 + 7, 72), 292).
  const Box panel = all();
  EXPECT_NEAR(panel.min_x, 8, 1e-3);
  EXPECT_NEAR(panel.max_y, 292, 1e-3);
  EXPECT_NEAR(panel.max_x, 88, 1e-3);
  EXPECT_EQ(list->VtxBuffer[0].col, IM_COL32(255, 255, 255, 231)) << "white at 0.906 opacity";
  list->VtxBuffer.clear();
  draw_scale_bar(list, ImVec2(0, 0), ImVec2(400, 300), -1);
  EXPECT_EQ(list->VtxBuffer.Size, 0);
}

TEST_F(Painter, HintWrapsAtFortyPixelsInANarrowViewAndStaysCentred) {
  draw_centred_hint(list, ImVec2(0, 0), ImVec2(120, 300), "Die Wand ist zu kurz.");
  const Box b = all();
  EXPECT_LE(b.max_x - b.min_x, 42) << "wrapped at 40 px";
  EXPECT_NEAR((b.min_x + b.max_x) / 2, 60, 8);
  EXPECT_GT(b.max_y - b.min_y, 28) << "several rows";
  EXPECT_NEAR((b.min_y + b.max_y) / 2, 150, 8);
  list->VtxBuffer.clear();
  draw_centred_hint(list, ImVec2(0, 0), ImVec2(120, 300), "");
  EXPECT_EQ(list->VtxBuffer.Size, 0);
}

}  // namespace
}  // namespace ortval::greifen
