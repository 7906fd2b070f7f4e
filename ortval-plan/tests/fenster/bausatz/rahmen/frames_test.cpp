// Window headers, tool bars, column frames, card scroll areas and window bodies: the rules as tables, and
// in headless frames the request flags, disabled buttons and the scroll positions kept per identity.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "ortval-plan/src/fenster/bausatz/rahmen/bodies.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::gliederung::NodeKind;
using ortval::rahmen::testing::FrameDriver;

// Builds the ending of the name Dear ImGui gives a child window opened by id alone: a slash and
// the id as eight hex digits, so 0x2A gives "/0000002A". That is 10 bytes with the terminator,
// within the buffer's 16. The tests find a scroll area's window by this text.
std::string child_name(std::uint32_t id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "/%08X", id);
  return buf;
}

// Sixty lines overflow every scroll area they are put in here, the largest being 300 high. Without
// overflow there would be no scroll position to keep and no maximum height to reach.
void tall_content() {
  for (int i = 0; i < 60; ++i) {
    ImGui::PushID(i);
    ImGui::TextUnformatted("Zeile");
    ImGui::PopID();
  }
}

TEST(DialogFrames, SizesAndEnablingRules) {
  struct Site {
    SiteHeaderState s;
    bool enabled;
  };
  // The fourth value is the review mode. Rows two to four differ only in the last two flags: true
  // with false blocks the survey, while two equal flags leave it enabled.
  const Site sites[] = {
      {{0, false, false, 0, true, false}, true},   // not reviewing: always
      {{0, false, false, 1, true, false}, false},  // compared variant differs from the saved terrain
      {{0, false, false, 1, true, true}, true},
      {{0, false, false, 1, false, false}, true},
      {{1, false, true, 1, false, true}, false},  // free-form edit under review
  };
  for (const Site& c : sites) EXPECT_EQ(site_survey_enabled(c.s), c.enabled);

  // Zero levels are shown as one, whereas zero rooms stay zero and take the plural.
  EXPECT_EQ(room_book_counts(4, 0), "4 Räume   ·   1 Ebene");
  EXPECT_EQ(room_book_counts(1, 1), "1 Raum   ·   1 Ebene");
  EXPECT_EQ(room_book_counts(0, 2), "0 Räume   ·   2 Ebenen");
  // The first and last calls reach the lower and upper limits of the size; the middle one lies
  // between them.
  EXPECT_EQ(keyboard_help_size(200, 100), std::make_pair(290.0f, 133.0f));
  EXPECT_EQ(keyboard_help_size(800, 500), std::make_pair(744.0f, 362.0f));
  EXPECT_EQ(keyboard_help_size(3000, 2000), std::make_pair(930.0f, 429.0f));
  EXPECT_EQ(network_canvas_width(1000), 670);
  EXPECT_EQ(handover_detail_width(300, 900), 572);
  EXPECT_EQ(profile_values_min_width(200), 225);
  EXPECT_EQ(profile_values_min_width(300), 281);
  EXPECT_EQ(profile_values_scroll_key(false, true), "Profilauftrag");
  // Once the first flag is set the second no longer matters: both calls share one key and
  // therefore one scroll identity.
  EXPECT_EQ(profile_values_scroll_key(true, true), profile_values_scroll_key(true, false));
  EXPECT_EQ(field_book_scroll_height(200), 230);

  ortval::gliederung::Structure st;
  // A chain of parcel, wing and zone, so that each row below meets a different depth of the
  // structure.
  st.nodes["K-1"] = {NodeKind::parcel, std::nullopt, "Hof"};
  st.nodes["K-2"] = {NodeKind::wing, std::string("K-1"), "Nordflügel"};
  st.nodes["K-3"] = {NodeKind::zone, std::string("K-2"), "Küche"};
  struct Head {
    std::optional<std::string> key;
    StructureDetailHead head;
  };
  // Each head holds the heading, the area's own kind and the kind that can be created below it.
  // With no key the project offers a parcel; a zone is the lowest kind and offers nothing.
  const Head heads[] = {
      {std::nullopt, {"Projekt", std::nullopt, NodeKind::parcel}},
      {"K-9", {"Projekt", std::nullopt, std::nullopt}},  // vanished area: nothing to create
      {"K-1", {"Grundstück", NodeKind::parcel, NodeKind::building}},
      {"K-2", {"Gebäudeteil", NodeKind::wing, NodeKind::zone}},
      {"K-3", {"Zone", NodeKind::zone, std::nullopt}},
  };
  for (const Head& c : heads) EXPECT_EQ(structure_detail_head(c.key, st), c.head) << c.key.value_or("-");

  // Both saved series hold the same photos and only the second also lacks a range, as the pick
  // does. Range and photos must both agree, hence index 1.
  EXPECT_EQ(
      matching_saved_series({std::nullopt, {"a.jpg", "b.jpg"}},
                            {{std::pair(0.0, 2.0), {"a.jpg", "b.jpg"}}, {std::nullopt, {"a.jpg", "b.jpg"}}}),
      1u);
  // Sharing some photos is not enough; the lists must be equal.
  EXPECT_EQ(matching_saved_series({std::nullopt, {"a.jpg"}}, {{std::nullopt, {"a.jpg", "b.jpg"}}}),
            std::nullopt);
  EXPECT_EQ(project_open_navigation_text(false, 1200), "");
  // The longer text, which names the shift key, starts at a width of 976; one less still gets the
  // short one. Without an open project the text is empty at any width.
  EXPECT_EQ(project_open_navigation_text(true, 975), "Ziehen   Drehen     ·     Rad   Zoom");
  EXPECT_NE(project_open_navigation_text(true, 976).find("Umschalt + Ziehen"), std::string_view::npos);
}

TEST(DialogFrames, HeaderAndToolbarRequests) {
  FrameDriver d;
  // Review mode 1 with the last two flags true and false is the blocked row of the table above.
  SiteHeaderState site{0, true, true, 1, true, false};
  bool survey = false, close = false;
  int cleared = 0;
  const auto header = [&] { show_site_header(site, survey, close, [&] { ++cleared; }); };
  d.press(header, "Vermessung");
  EXPECT_FALSE(survey);  // disabled while the terrain change waits
  // Changing the page also ends the free-form edit and drops the selection. The callback must run
  // once for the click, although the header is drawn in several frames.
  d.press(header, "Freiform");
  EXPECT_EQ(site.page, 1);
  EXPECT_FALSE(site.free_form_edit);
  EXPECT_FALSE(site.has_selection);
  EXPECT_EQ(cleared, 1);
  // Outside a review the survey is enabled whatever the other flags say, so the same button now
  // answers.
  site.review_mode = 0;
  d.press(header, "Vermessung");
  EXPECT_TRUE(survey);
  EXPECT_FALSE(close);

  SurveyToolbarRequests r;
  bool pending = true;
  const auto toolbar = [&] { show_survey_toolbar(pending, r); };
  // A pending state disables all five buttons, so every label is pressed before the flags are
  // checked together.
  for (const char* label : {"Aufnahmen …", "Kameraprofil", "Laserscans", "Bildfolge", "Übergänge"})
    d.press(toolbar, label);
  EXPECT_FALSE(r.captures || r.camera_profiles || r.laser_scans || r.image_sequences || r.transitions);
  pending = false;
  d.press(toolbar, "Laserscans");
  EXPECT_TRUE(r.laser_scans);
  EXPECT_FALSE(r.captures || r.camera_profiles || r.image_sequences || r.transitions);

  bool help_close = false, search = false;
  int tables = 0;
  const auto help = [&] {
    show_keyboard_help_window(
        744, true, 200, help_close, search, [] { ImGui::TextUnformatted("Scorciatoie"); }, [&] { ++tables; });
  };
  d.press(help, "Cerca comando …");
  EXPECT_TRUE(search);
  EXPECT_FALSE(help_close);
  d.press(help, "Chiudi · Esc");
  EXPECT_TRUE(help_close);
  // The callback draws in every frame, so its exact count depends on how many frames the presses
  // take.
  EXPECT_GT(tables, 0);
}

TEST(DialogFrames, ScrollPositionsKeptPerIdentity) {
  FrameDriver d;
  std::uint8_t page = 0;
  bool scroll_now = false;
  const auto card = [&] {
    terrain_page_scroll(page, 100, [&] {
      tall_content();
      // This must run inside the area, since SetScrollY acts on the current window. Dear ImGui
      // applies the new position only at the window's next begin, which is why another frame
      // follows before the position is read.
      if (scroll_now) ImGui::SetScrollY(150);
    });
  };
  // The page number is part of the scroll id, so each page has a child window and a position of
  // its own.
  const std::string page0 = child_name(scroll_id("Standortseite", 0)),
                    page1 = child_name(scroll_id("Standortseite", 1));
  d.frame(card);
  scroll_now = true;
  d.frame(card);
  scroll_now = false;
  d.frame(card);
  EXPECT_GT(d.scroll_of(page0), 0);
  page = 1;
  d.frame(card);
  d.frame(card);
  EXPECT_EQ(d.scroll_of(page1), 0);
  EXPECT_GT(d.scroll_of(page0), 0);  // page 0 kept its position while hidden

  // A short content takes only its own height; a long one stops at the maximum.
  float short_h = 0, long_h = 0;
  // The second frame's heights count: Dear ImGui knows a window's content size only after a frame
  // has drawn it.
  for (int i = 0; i < 2; ++i) {
    d.frame([&] {
      short_h = scroll_area({scroll_id("kurz"), 300, 0, 0}, [] { ImGui::TextUnformatted("Eine Zeile"); });
      long_h = scroll_area({scroll_id("lang"), 300, 0, 0}, tall_content);
    });
  }
  EXPECT_LT(short_h, 60);
  EXPECT_EQ(long_h, 300);

  // The structure columns' headings stand above their scrolling lists, which keep to the column.
  ortval::gliederung::Structure st;
  // Each column is paired with the scroll id of its list, by which the list's window is found
  // after drawing.
  const std::pair<std::function<void()>, std::uint32_t> columns[] = {
      {[] { structure_tree_column(120, tall_content); }, scroll_id("Gliederungsbaum")},
      {[&] {
         structure_detail_column(120, std::nullopt, st, [](const StructureDetailHead&) { tall_content(); });
       },
       scroll_id("ort")},
  };
  for (const auto& [column, list_id] : columns) {
    float top = 0;
    for (int i = 0; i < 2; ++i)
      d.frame([&] {
        // The column's top edge is the reference for both limits below: at least 15 for the
        // heading, and an end within the column height of 120 plus 1 for rounding.
        top = ImGui::GetCursorScreenPos().y;
        column();
      });
    const ImGuiWindow* list = d.holding(child_name(list_id));
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->Pos.y - top, 15);
    EXPECT_LE(list->Pos.y + list->Size.y - top, 121);
  }

  // Every card body draws in one frame without id clashes.
  d.frame([&] {
    // All bodies share one host window and one frame here, so two areas with the same id would
    // collide.
    structure_tree_column(120, tall_content);
    // The structure is still empty, so "K-1" counts as a vanished area and the heading falls back
    // to the project.
    structure_detail_column(
        120, std::string("K-1"), st, [](const StructureDetailHead& h) { EXPECT_EQ(h.heading, "Projekt"); });
    field_book_scroll(std::nullopt, 2, 90, tall_content);
    multi_flight_options_scroll(80, tall_content);
    building_body_scroll(80, tall_content);
    storey_stack_scroll(80, tall_content);
    analysis_scroll(
        3, true, 400, 80, tall_content, [] { ADD_FAILURE() << "the zones flag shows the zone inputs"; });
    coordination_view_scroll(80, tall_content);
    profile_order_column(false, true, 200, 120, tall_content);
    show_network_columns(900, 120, tall_content, tall_content);
    show_handover_columns(300, 900, 120, 7, tall_content, tall_content);
  });
}

TEST(DialogFrames, WindowBodies) {
  FrameDriver d;
  int checks = 0, contents = 0;
  // Starting at 99 tells a callback that never ran from one that was handed no match.
  std::optional<std::size_t> seen_match{99};
  const SeriesPick pick{std::nullopt, {"a.jpg"}};
  const std::vector<SeriesPick> saved{{std::nullopt, {"b.jpg"}}, pick};
  PhotoSeriesBodyParts parts{[] {},
                             [&] { ++contents; },
                             [&](std::optional<std::size_t> m) {
                               ++checks;
                               seen_match = m;
                             }};
  // The third flag says whether the check data is there. While it is missing neither the check nor
  // the normal content is drawn; with it, the second flag chooses between the two.
  d.frame([&] { photo_series_window_body(true, true, false, pick, saved, 400, 200, parts); });
  EXPECT_EQ(checks + contents, 0);  // no check data yet: nothing drawn
  d.frame([&] { photo_series_window_body(true, true, true, pick, saved, 400, 200, parts); });
  EXPECT_EQ(checks, 1);
  // The pick equals the second saved series, so the check receives index 1.
  EXPECT_EQ(seen_match, 1u);
  d.frame([&] { photo_series_window_body(true, false, true, pick, saved, 400, 200, parts); });
  EXPECT_EQ(contents, 1);

  bool checking = true;
  int scan_checks = 0, scan_pages = 0;
  // The template parameter is the type of the prepared check data. The page callback adds 10 for
  // the second page and 1 for the first, so the sum tells which page was drawn and how often.
  ScanBodyParts<int> scan{[] { return std::optional<int>(); },
                          [&](const int&) { ++scan_checks; },
                          [&](bool, bool second) { scan_pages += second ? 10 : 1; },
                          [] {}};
  // The flag is passed by reference: when preparing yields nothing, the body clears it itself and
  // draws neither check nor pages in that frame.
  d.frame([&] { scan_window_body(true, checking, true, false, 400, 200, scan); });
  EXPECT_FALSE(checking);  // the check data could not be prepared
  EXPECT_EQ(scan_checks + scan_pages, 0);
  d.frame([&] { scan_window_body(false, checking, true, true, 400, 200, scan); });
  EXPECT_EQ(scan_pages, 10);
  // The failed preparation cleared the flag, so it has to be set again; with data present it stays
  // set and the check is drawn once.
  checking = true;
  scan.prepare_check = [] { return std::optional<int>(3); };
  d.frame([&] { scan_window_body(true, checking, true, false, 400, 200, scan); });
  EXPECT_TRUE(checking);
  EXPECT_EQ(scan_checks, 1);
}

}  // namespace
