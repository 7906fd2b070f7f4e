// Header rows of other tool windows: the caption rules at their widths, the workpiece view's reset and
// caption, scroll identities that change with their keys, and every piece drawn headless.
#include "ortval-plan/src/fenster/bausatz/kopfzeilen/kopfzeilen.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/tests/support/glyph_width.hpp"
#include "Plattform/tests/support/headless_window.hpp"

namespace {

using namespace ortval::kopfzeilen;

// Exercises header-row helpers in two ways. Caption, label and scroll id functions are called
// directly with a state and a width or key, so their results can be compared as plain values. The
// drawing functions run inside a headless ImGui window, where item rectangles and the window's
// vertex buffer are measured afterwards. The caption checks start from a base state and set one
// more flag at a time, which shows which flag wins over another. Each test builds its own state,
// so none depends on another having run.
TEST(ToolHeaderRows, DimensionCaptionByModeAndWidth) {
  ortval::kopfzeilen::DimensionCaptionState point;
  point.point_values_mode = true;
  point.mode_caption = "Punktwerte";
  struct Case {
    bool review, preview;
    float width;
    const char* text;
  };
  // The widths sit on both sides of a limit: the mode caption appears at 545 and is empty at 544,
  // while an open review still shows its text at 295 and loses it at 294. Review and preview
  // therefore need far less room than the plain mode caption.
  for (const Case c : {Case{false, false, 545, "Punktwerte"},
                       Case{false, false, 544, ""},
                       Case{true, false, 295, "Prüfansicht"},
                       Case{true, false, 294, ""},
                       Case{false, true, 300, "Vorschau"}}) {
    ortval::kopfzeilen::DimensionCaptionState s = point;
    s.review_open = c.review;
    s.preview_shown = c.preview;
    EXPECT_EQ(ortval::kopfzeilen::profile_dimension_caption(s, c.width).text, c.text) << c.width;
  }
  // Width 10 is far below the limits above, yet the text is still expected: a prompt for the next
  // tap must not vanish in a narrow row. The whole Caption is compared here, so the accent tone
  // counts as well as the text.
  ortval::kopfzeilen::DimensionCaptionState pick = point;
  pick.picking_reference = true;
  EXPECT_EQ(ortval::kopfzeilen::profile_dimension_caption(pick, 10),
            (ortval::kopfzeilen::Caption{"Bezug setzen", ortval::kopfzeilen::CaptionTone::accent}));
  // Set on top of picking_reference, which stays true, so this also checks that the edge prompt
  // takes precedence.
  pick.awaiting_edge = true;
  EXPECT_EQ(ortval::kopfzeilen::profile_dimension_caption(pick, 10).text, "Kante antippen");
  // Without point_values_mode the height captions apply, again regardless of width. The flags
  // accumulate: heights_read is set while typed_heights is still true and must win.
  ortval::kopfzeilen::DimensionCaptionState heights;
  EXPECT_EQ(ortval::kopfzeilen::profile_dimension_caption(heights, 10).text, "Neue Höhe ab Geschoss");
  heights.typed_heights = true;
  EXPECT_EQ(ortval::kopfzeilen::profile_dimension_caption(heights, 10).text,
            "Zur Vorschau beide Werte eingeben");
  heights.heights_read = true;
  EXPECT_EQ(ortval::kopfzeilen::profile_dimension_caption(heights, 10).text, "Vorschau · Maße prüfen");
}

TEST(ToolHeaderRows, WorkpieceViewAndLabels) {
  // The offsets, angles and zoom start away from the values expected after the reset, so a reset
  // that skips one of them fails.
  ortval::kopfzeilen::WorkpieceView v{3, 4, {0.1f, 0.2f}, 2.5f, true, true};
  EXPECT_EQ(ortval::kopfzeilen::workpiece_view_caption(v, 581), "GPU");
  EXPECT_EQ(ortval::kopfzeilen::workpiece_view_caption(v, 580), "");
  v.gpu_ready = false;
  EXPECT_EQ(ortval::kopfzeilen::workpiece_view_caption(v, 600), "3D");
  v.three_d = false;
  EXPECT_EQ(ortval::kopfzeilen::workpiece_view_caption(v, 600), "Kontur");
  ortval::kopfzeilen::reset_workpiece_view(v);
  EXPECT_EQ(v.offset_x, 0);
  EXPECT_EQ(v.offset_y, 0);
  EXPECT_FLOAT_EQ(v.angles[0], -0.57f);
  EXPECT_FLOAT_EQ(v.angles[1], 0.73f);
  EXPECT_EQ(v.zoom, 1);
  EXPECT_STREQ(ortval::kopfzeilen::form_page_label(true, true), "Freigabe");
  EXPECT_STREQ(ortval::kopfzeilen::form_page_label(true, false), "Auftrag");
  EXPECT_STREQ(ortval::kopfzeilen::form_page_label(false, false), "Maße");
}

TEST(ToolHeaderRows, ScrollIdentitiesFollowTheirKeys) {
  // ImGui keeps a scroll position per id, so equal keys must give equal ids from frame to frame,
  // and a changed key must give a new one.
  EXPECT_EQ(ortval::kopfzeilen::stock_check_scroll_id(4), ortval::kopfzeilen::stock_check_scroll_id(4));
  EXPECT_NE(ortval::kopfzeilen::stock_check_scroll_id(4), ortval::kopfzeilen::stock_check_scroll_id(5));
  EXPECT_NE(ortval::kopfzeilen::photo_evidence_scroll_id(4), ortval::kopfzeilen::photo_evidence_scroll_id(5));
  // Both calls have exactly one flag set; only its position differs, so merging the flags into one
  // value would fail.
  EXPECT_NE(ortval::kopfzeilen::state_keyed_scroll_id(1, 2, 3, true, false),
            ortval::kopfzeilen::state_keyed_scroll_id(1, 2, 3, false, true));
  // Written without a separator, 12 and 3 read the same as 1 and 23, namely 123; the ids must
  // still differ.
  EXPECT_NE(ortval::kopfzeilen::state_keyed_scroll_id(12, 3, 0, false, false),
            ortval::kopfzeilen::state_keyed_scroll_id(1, 23, 0, false, false));
  // The same trap with text: "ab" + "c" and "a" + "bc" both join to "abc".
  EXPECT_NE(ortval::kopfzeilen::keyed_scroll_id(1, "ab", "c"),
            ortval::kopfzeilen::keyed_scroll_id(1, "a", "bc"));
  EXPECT_EQ(ortval::kopfzeilen::keyed_scroll_id(1, "ab", "c"),
            ortval::kopfzeilen::keyed_scroll_id(1, "ab", "c"));
}

TEST(ToolHeaderRows, DrawHeadless) {
  plattform::testing::HeadlessWindow gui({1200, 800});
  bool show_form = false, order = false, draw = false, point_input = false, cleared = true;
  std::uint8_t page = 2;
  ortval::kopfzeilen::WorkpieceView view;
  ortval::kopfzeilen::DimensionCaptionState caption;
  caption.point_values_mode = true;
  caption.mode_caption = "Punktwerte";
  int bodies = 0;
  float caption_end = 0, title_glyph = 0;
  for (int frame = 0; frame < 2; ++frame) {
    gui.bare([&] {
      ImGui::SetNextWindowSize(ImVec2(1000, 700));
      ImGui::Begin("Kopfzeilen");
      for (bool narrow : {true, false}) {
        ortval::kopfzeilen::profile_body_title_switches(
            {narrow, false, false, true, 7}, true, show_form, order, draw);
        ortval::kopfzeilen::profile_body_title_switches(
            {narrow, true, true, true, 7}, false, show_form, order, draw);
        ortval::kopfzeilen::body_link_title_switches(narrow, show_form, narrow, false, 7);
      }
      ortval::kopfzeilen::model_state_label(7);
      ortval::kopfzeilen::workpiece_view_fit_row(view, 900);
      // Taken before the row is drawn, so that caption_end becomes a distance from the row's left
      // edge instead of a screen position.
      const float row = ImGui::GetCursorScreenPos().x;
      ortval::kopfzeilen::profile_dimension_caption_row(caption, point_input, 900);
      // GetItemRectMax refers to the last submitted item, so this has to follow the caption row
      // directly, before anything else is drawn.
      caption_end = ImGui::GetItemRectMax().x - row;
      // The buffer's size before the header is the index of the first vertex the header adds.
      // Anything drawn between here and the header would shift the glyph measurement.
      const int first = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      ortval::kopfzeilen::camera_profile_header(page, false, true, cleared);
      const ImDrawList& drawn = *ImGui::GetWindowDrawList();
      // ImGui writes a glyph as four corners in turn around the quad, so vertices 0 and 2 are
      // opposite corners and their x difference is the glyph's width.
      title_glyph = drawn.VtxBuffer[first + 2].pos.x - drawn.VtxBuffer[first].pos.x;
      ortval::kopfzeilen::storey_change_table_header(900);
      ortval::kopfzeilen::stock_check_scroll_area(300, 100, 1, [&] { ++bodies; });
      ortval::kopfzeilen::state_keyed_scroll_area(300, 100, 1, 2, 3, true, false, [&] { ++bodies; });
      ortval::kopfzeilen::keyed_scroll_area(300, 100, 1, "a", "b", [&] { ++bodies; });
      ortval::kopfzeilen::photo_evidence_scroll_area(10, 10, 1, [&] { ++bodies; });
      ImGui::End();
    });
  }
  // Two frames times four scroll areas; the 10 by 10 area must run its body too.
  EXPECT_EQ(bodies, 8);
  // The caption leaves the row's right part (grid and snap, 200 points) to the window.
  EXPECT_LE(caption_end, 900 - 200);
  // The calibration title is semibold: its first quad is the semibold face's "K" at 21 points.
  EXPECT_NEAR(title_glyph, plattform::testing::glyph_width(plattform::gui::fonts().semi, 'K', 21), 0.01f);
  // No mouse input is given, so drawing alone must not switch any of these on.
  EXPECT_FALSE(order || draw || point_input);
}

}  // namespace
