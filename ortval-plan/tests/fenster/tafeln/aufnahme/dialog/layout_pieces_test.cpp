// Layout pieces of other windows: the zoom limits and label, fit after panning, the header's close click
// and the camera panes' widths in headless frames.
#include "ortval-plan/src/fenster/bausatz/zeilen/layout_pieces.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::aufnahme;

TEST(LayoutPieces, ZoomStaysWithinItsLimits) {
  DetailZoom z{4.5, {}};
  zoom_in(z);
  EXPECT_EQ(z.factor, 5);
  z.factor = 0.55;
  zoom_out(z);
  EXPECT_EQ(z.factor, 0.5);
  z.factor = 1;
  zoom_in(z);
  EXPECT_EQ(zoom_label(z), "125 %");
  zoom_in(z);
  EXPECT_EQ(zoom_label(z), "156,25 %");
  z.pan = {12, -3};
  zoom_fit(z);
  EXPECT_EQ(z, DetailZoom{});
}

TEST(LayoutPieces, ClicksAndPanes) {
  plattform::testing::HeadlessWindow w({900, 600}, "Fenster", {800, 500});
  bool close = false;
  DetailZoom z{2, {5, 5}};
  int exported = 0, images = 0, profiles = 0;
  float left = 0, right = 0;
  auto frame = [&](const char* press, bool image_mode) {
    w.frame([&] {
      if (press) ImGui::ActivateItem(ImGui::GetID(press));
      show_panel_header("Anschluss", close);
      show_detail_zoom_bar(z, [&] { ++exported; });
      show_camera_left_pane(
          240, image_mode, 200, [&] { ++images; }, [&] { ++profiles; });
      left = ImGui::GetItemRectSize().x;
      show_camera_right_pane(300, 200, nullptr);
      right = ImGui::GetItemRectSize().x;
    });
  };
  frame(nullptr, true);
  frame("##toolfit", false);
  frame(nullptr, false);
  EXPECT_EQ(z, DetailZoom{}) << "fit resets zoom and pan";
  frame("##toolexport", false);
  frame(nullptr, false);
  EXPECT_EQ(exported, 1);
  frame("##toolclose", false);
  frame(nullptr, false);
  EXPECT_TRUE(close);
  EXPECT_EQ(images, 1);
  EXPECT_GT(profiles, 0);
  EXPECT_EQ(left, 240) << "the pane keeps its width in both modes";
  EXPECT_EQ(right, 292);
}

}  // namespace
