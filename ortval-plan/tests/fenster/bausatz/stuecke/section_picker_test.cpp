// The detail section picker: tile widths and cards by row width, the kinds a selection and storey offer,
// and in headless frames a click on the current kind that still resets the view.
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/section_picker.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::stuecke;

// Checks the picker's rules as tables, then its effect on the editor state in headless frames. The
// tables cover tile width, the card limit, the offered kinds and their texts. The frame test
// clicks two neighbouring tiles, and the second target is computed from the same width function
// that the first test checks.
TEST(SectionPicker, TileWidthsAndOfferedKinds) {
  struct Width {
    float available, tile;
    bool card;
  };
  // The expected widths fit available / 5 − 50, held between 115 and 177: 900 gives 130, 600 would
  // give 70 and is raised to 115, 1500 would give 250 and is cut to 177. The card appears
  // somewhere above 130 and no later than 140.
  for (const Width& w : {Width{900, 130, false},
                         Width{1100, 170, true},
                         Width{600, 115, false},
                         Width{1500, 177, true},
                         Width{950, 140, true}}) {
    EXPECT_FLOAT_EQ(detail::section_tile_width(w.available), w.tile) << w.available;
    EXPECT_EQ(detail::section_tile_has_card(detail::section_tile_width(w.available)), w.card) << w.available;
  }
  using Kinds = std::vector<std::uint8_t>;
  struct Offer {
    const char* what;
    bool window, house;
    std::optional<std::size_t> storey;
    std::size_t active;
    Kinds kinds;
  };
  // A known storey decides between kind 3 (storey 0) and kind 4 (storey 2), even against the
  // active one. Without a storey the active one decides, a window adds kinds 0 to 2, and without a
  // house both 3 and 4 are offered.
  const Offer offers[] = {
      {"wall on the ground storey", false, true, 0, 2, {3}},
      {"wall above", false, true, 2, 0, {4}},
      {"window, element on no storey, active 1", true, true, std::nullopt, 1, {0, 1, 2, 4}},
      {"window, element on no storey, active 0", true, true, std::nullopt, 0, {0, 1, 2, 3}},
      {"no house", false, false, std::nullopt, 0, {3, 4}},
  };
  for (const Offer& o : offers)
    EXPECT_EQ(detail::offered_section_kinds(o.window, o.house, o.storey, o.active), o.kinds) << o.what;
  // The printed number is the kind plus one, set after a thin space (U+2009); kind 5 lies past the
  // last one and yields an empty text.
  EXPECT_EQ(detail::section_code_text(0), "D\u200901");
  EXPECT_EQ(detail::section_name(4), "Deckenrand");
  EXPECT_EQ(detail::section_code_text(5), "");
}

TEST(SectionPicker, ClickResetsTheView) {
  plattform::testing::HeadlessWindow w({1300, 300}, "Detail", {1200, 200});
  app::EditorState s;  // no house: "Sockel" and "Deckenrand"
  // Kind 3 is already current, so the first click can change the view values below but not the
  // kind.
  s.project_view.detail_focus.junction = 3;
  s.project_view.detail_focus.zoom = 2.5f;
  s.project_view.detail_focus.scroll = 40;
  s.project_view.detail_focus.pending_text = "Entwurf";
  s.project_view.detail_focus.correction_pending = true;
  ImVec2 first{};
  auto frame = [&](ImVec2 mouse, bool down) {
    w.pointer(mouse, down);
    w.frame([&] { detail::show_section_picker(s, false, {}); });
    first = ImVec2(w.origin.x + 20, w.origin.y + 27);
  };
  frame(ImVec2(-100, -100), false);
  for (bool down : {false, true, false}) frame(first, down);
  EXPECT_EQ(s.project_view.detail_focus.junction, 3);
  EXPECT_EQ(s.project_view.detail_focus.zoom, 1);
  EXPECT_EQ(s.project_view.detail_focus.scroll, 0);
  EXPECT_FALSE(s.project_view.detail_focus.pending_text);
  EXPECT_FALSE(s.project_view.detail_focus.correction_pending);
  EXPECT_EQ(s.project_view.detail_focus.preset, 16);
  // The content is 1200 − 16 = 1184 points wide, which gives the capped tile width 177; with the
  // gap of 8 the second target lies 185 points to the right.
  const ImVec2 second(first.x + detail::section_tile_width(1200 - 16) + 8, first.y);
  for (bool down : {false, true, false}) frame(second, down);
  EXPECT_EQ(s.project_view.detail_focus.junction, 4);
  EXPECT_EQ(s.project_view.detail_focus.preset, 14);
}

}  // namespace
