// Layout pieces of other windows: the zoom limits and label, fit after panning, the header's close click
// and the camera panes' widths in headless frames.
#include "ortval-plan/src/fenster/bausatz/zeilen/layout_pieces.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/tests/support/glyph_width.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace {
using namespace ortval::aufnahme;

// The zoom functions are first called directly on a zoom value, then reached through the toolbar
// in headless frames, where presses on the header and the bar must change the caller's variables.
// The last test reads the vertices of a drawn title to measure its font.
TEST(LayoutPieces, ZoomStaysWithinItsLimits) {
  ortval::zeilen::DetailZoom z{4.5, {}};
  ortval::zeilen::zoom_in(z);
  // One step multiplies by 1.25, so 4.5 would become 5.625 and is held at 5. Downwards, 0.55 would
  // become 0.44 and is held at 0.5.
  EXPECT_EQ(z.factor, 5);
  z.factor = 0.55;
  ortval::zeilen::zoom_out(z);
  EXPECT_EQ(z.factor, 0.5);
  z.factor = 1;
  zoom_in(z);
  EXPECT_EQ(ortval::zeilen::zoom_label(z), "125 %");
  zoom_in(z);
  EXPECT_EQ(ortval::zeilen::zoom_label(z), "156,25 %");
  z.pan = {12, -3};
  ortval::zeilen::zoom_fit(z);
  EXPECT_EQ(z, ortval::zeilen::DetailZoom{});
}

TEST(LayoutPieces, ClicksAndPanes) {
  plattform::testing::HeadlessWindow w({900, 600}, "Fenster", {800, 500});
  bool close = false;
  ortval::zeilen::DetailZoom z{2, {5, 5}};
  int exported = 0, images = 0, profiles = 0;
  float left = 0, right = 0;
  auto frame = [&](const char* press, bool image_mode) {
    w.frame([&] {
      // The press is queued for the next frame, so each frame with a press is followed by one
      // without before anything is checked.
      if (press) ImGui::ActivateItem(ImGui::GetID(press));
      ortval::zeilen::show_panel_header("Anschluss", close);
      ortval::zeilen::show_detail_zoom_bar(z, [&] { ++exported; });
      ortval::zeilen::show_camera_left_pane(
          240, image_mode, 200, [&] { ++images; }, [&] { ++profiles; });
      // Reads the size of the last item, so it must directly follow the pane.
      left = ImGui::GetItemRectSize().x;
      ortval::zeilen::show_camera_right_pane(300, 200, nullptr);
      right = ImGui::GetItemRectSize().x;
    });
  };
  frame(nullptr, true);
  frame("##toolfit", false);
  frame(nullptr, false);
  EXPECT_EQ(z, ortval::zeilen::DetailZoom{}) << "fit resets zoom and pan";
  frame("##toolexport", false);
  frame(nullptr, false);
  EXPECT_EQ(exported, 1);
  frame("##toolclose", false);
  frame(nullptr, false);
  EXPECT_TRUE(close);
  // Only the first frame was drawn in image mode, and the callback runs once per frame.
  EXPECT_EQ(images, 1);
  EXPECT_GT(profiles, 0);
  EXPECT_EQ(left, 240) << "the pane keeps its width in both modes";
  EXPECT_EQ(right, 292);
}

TEST(LayoutPieces, PanelTitleIsSemibold13PointInk) {
  plattform::testing::HeadlessWindow w({500, 300});
  bool close = false;
  w.bare([&] {
    ImGui::Begin("Kopf");
    ortval::zeilen::show_panel_header("Anschluss", close);
    ImGui::End();
  });
  // The first ink glyph is the semibold face's "A" at 13 points.
  const ImGuiWindow* head = w.holding("Kopf");
  ASSERT_NE(head, nullptr);
  const ImU32 ink = ortval::look::col32(ortval::look::text_navy);
  const ImVector<ImDrawVert>& drawn = head->DrawList->VtxBuffer;
  int first = -1;
  // ImGui draws a glyph as four vertices, starting at the top left, hence the step of four. Vertex
  // first + 2 is the opposite corner, and the loop bound keeps it inside the buffer.
  for (int i = 0; i + 3 < drawn.Size && first < 0; i += 4)
    if (drawn[i].col == ink) first = i;
  ASSERT_GE(first, 0);
  EXPECT_NEAR(drawn[first + 2].pos.x - drawn[first].pos.x,
              plattform::testing::glyph_width(plattform::gui::fonts().semi, 'A', 13),
              0.01f);
}

}  // namespace
