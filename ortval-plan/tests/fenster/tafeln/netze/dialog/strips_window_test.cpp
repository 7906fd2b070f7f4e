// The plan view tool strips and the remaining pieces for neighbouring workspaces in headless frames: zoom
// limits, controls that fall away in a narrow row, the section line strip's requests, the grid label,
// the preview height and the open-cancel row.
#include "ortval-plan/src/fenster/tafeln/netze/dialog/strips.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;
using namespace ortval::netz;

// Draws one strip at a time in a small headless window, with the body and the width exchangeable
// between presses. The strips write their outcome into the state passed in or return it as a
// request, and the tests read it from there. Because the width decides which controls exist, a
// press on a missing control finds nothing and must leave the state alone. Each press draws a
// frame first, so that a new width or body is in place before the activation.
struct Frames {
  plattform::testing::HeadlessWindow headless{
      ImVec2(1400, 300), "Leiste", {}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar};
  float width = 1200;
  std::function<void()> body;
  void frame() {
    headless.size = ImVec2(width, 200);
    headless.frame([&] { body(); });
  }
  void press(const char* id) {
    frame();
    headless.bare([&] { ImGui::ActivateItem(ImHashStr(id, 0, ImGui::FindWindowByName("Leiste")->ID)); });
    frame();
    frame();
  }
};

TEST(PlanViewToolStrip, ZoomFitSectionToggleAndNarrowRow) {
  // One step is a factor of 1.3, as 100 to 130 shows. 4000 × 1.3 = 5200 is held at 5000, and
  // 0.0006 / 1.3 would fall below the lower limit 0.0005.
  EXPECT_FLOAT_EQ(zoom_in_plan_view(4000), 5000);
  EXPECT_FLOAT_EQ(zoom_out_plan_view(0.0006f), 0.0005f);
  EXPECT_FLOAT_EQ(zoom_in_plan_view(100), 130);

  PlanViewStrip v{.zoom = 100, .section_line_present = true, .active_tool = section_tool};
  Frames f;
  f.body = [&] { show_plan_view_tool_strip(v); };
  f.press("##toolfit");
  EXPECT_TRUE(v.fit_requested);
  f.press("##toolplus");
  EXPECT_FLOAT_EQ(v.zoom, 130);
  f.press("##toolminus");
  EXPECT_FLOAT_EQ(v.zoom, 100);
  f.press("##toolA–A");
  EXPECT_TRUE(v.section_line_shown);

  // Narrow: no zoom, but the section toggle still.
  f.width = 190;
  // The plus button is not drawn at this width, so the zoom stays at 100.
  f.press("##toolplus");
  EXPECT_FLOAT_EQ(v.zoom, 100);
  f.press("##toolA–A");
  EXPECT_FALSE(v.section_line_shown);
  // Another tool: no toggle; hidden: nothing at all.
  f.width = 1200;
  // The toggle was left off, so a toggle still present here would turn it on and be noticed.
  v.active_tool = 1;
  f.press("##toolA–A");
  EXPECT_FALSE(v.section_line_shown);
  v.hidden = true;
  // The strip has not cleared the request from the first press, so it is reset here. Otherwise the
  // check below would read the old one.
  v.fit_requested = false;
  f.press("##toolfit");
  EXPECT_FALSE(v.fit_requested);
}

TEST(PlanViewToolStrip, ProfileAndRoomAreas) {
  PlanViewStrip v{.profile_tool_available = true};
  bool started = false;
  Frames f;
  // With |= the strip is drawn in each frame, also after started has become true.
  f.body = [&] { started |= show_plan_profile_tool_strip(v); };
  f.press("Profile");
  EXPECT_TRUE(started);
  f.press("##toolRaumflächen");
  EXPECT_TRUE(v.room_areas_shown);
  started = false;
  f.width = 160;  // room for the toggle only
  f.press("Profile");
  EXPECT_FALSE(started);
  f.press("##toolRaumflächen");
  EXPECT_FALSE(v.room_areas_shown);
}

TEST(NeighbourPieces, SectionStripGridPreviewAndOpenCancel) {
  bool drawing = false;
  std::optional<SectionLine> pending = SectionLine{{0, 0}, {0.01, 0}};
  const std::optional<SectionLine> current = SectionLine{{1, 2}, {5, 2}};
  // The strip's width is passed in separately from the window's 1200, so the limit for the sheet
  // button can be met to the pixel.
  float strip_width = 666;
  netz::SectionStripRequest last;
  int popups = 0;
  Frames f;
  f.body = [&] {
    const netz::SectionStripRequest r =
        netz::show_section_line_strip(drawing, pending, current, {}, strip_width, {}, [&] { ++popups; });
    // Only a frame with a request overwrites last, because the frames drawn after the click return
    // an empty one.
    if (r.place || r.save_sheet) last = r;
  };
  f.press("##toollineLinie zeichnen");
  EXPECT_GT(popups, 0) << "the owner's storey choice is drawn with the strip";
  // Starting to draw also drops the half-placed line from above.
  EXPECT_TRUE(drawing);
  EXPECT_FALSE(pending) << "the next two plan clicks place a new line";
  f.press("Blick umkehren");
  ASSERT_TRUE(last.place);
  EXPECT_EQ(*last.place, (SectionLine{{5, 2}, {1, 2}})) << "the current line, its view reversed";
  last = {};
  f.press("Quer");
  ASSERT_TRUE(last.place);
  // A cross line has both ends at the same y.
  EXPECT_EQ(last.place->first.y, last.place->second.y);
  last = {};
  f.press("##toolexportSchnittblatt");
  EXPECT_FALSE(last.save_sheet) << "absent at 666 px";
  strip_width = 667;
  f.press("##toolexportSchnittblatt");
  EXPECT_TRUE(last.save_sheet);

  EXPECT_EQ(netz::grid_snap_label(0.05), "Raster  5 cm");
  EXPECT_EQ(netz::grid_snap_label(0), "Kein Raster");
  // At 375 there is no preview at all, which is an empty optional and not a height of 0. One pixel
  // more gives 100.
  for (auto [height, expected] : std::vector<std::pair<float, std::optional<float>>>{
           {375, std::nullopt}, {376, 100}, {400, 114}, {600, 214}})
    EXPECT_EQ(netz::preview_height(height), expected) << height;

  bool cancel = false;
  f.body = [&] { netz::show_open_cancel_row("Haus am Hof", cancel, {}); };
  f.press("Öffnen abbrechen");
  // The row only ever sets the flag here: it is still true after the frame that follows the click.
  EXPECT_TRUE(cancel);
}

}  // namespace
