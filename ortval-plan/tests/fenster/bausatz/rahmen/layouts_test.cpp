// Calibration and sources dialog layouts and the capture places list: breakpoints and texts as tables,
// the picker closing in an unsaved project, and the places filter in frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/rahmen/layouts.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/places.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::aufnahme::Place;
using ortval::aufnahme::PlaceKind;
using ortval::rahmen::testing::FrameDriver;

TEST(DialogLayouts, CalibrationAndSourcesBreakpoints) {
  struct Case {
    bool manual;
    float width;
    bool two;
    float left, right;
  };
  // Two columns and a gap of 20 fill the width. At 640, manual entry gives 49 % to the left,
  // 313.6, and leaves 640 − 20 − 313.6 = 306.4. At 1200 the share would be 588 but stops at 445,
  // leaving 735.
  const Case cases[] = {
      {false, 969, false, 0, 0},  // test-field photos: paged below 970
      {false, 970, true, 375, 575},
      {true, 639, false, 0, 0},
      {true, 640, true, 313.6f, 306.4f},
      {true, 1200, true, 445, 735},  // manual entry keeps the clamped share even when wide
      {true, 700, true, 343, 337},
  };
  for (const Case& c : cases) {
    const CalibrationLayout l = calibration_layout(c.manual, c.width, 500);
    EXPECT_EQ(l.two_columns, c.two) << c.width;
    EXPECT_NEAR(l.left, c.left, 1e-3) << c.width;
    EXPECT_NEAR(l.right, c.right, 1e-3) << c.width;
    // Manual entry adds 34 to the given height in every layout, paged or not.
    EXPECT_EQ(l.height, c.manual ? 534 : 500);
  }
  EXPECT_EQ(calibration_picker_height(150), 95);
  EXPECT_EQ(calibration_picker_height(400), 290);

  EXPECT_TRUE(sources_compact(804));
  EXPECT_EQ(sources_pane_width(804), 804);
  // The pane takes 52 % of the width, 520 at 1000. At 805 that would be only 418.6, so the lower
  // limit of 434 applies.
  EXPECT_EQ(sources_pane_width(805), 434);
  EXPECT_NEAR(sources_pane_width(1000), 520, 1e-3);

  struct Status {
    SourcesStatus s;
    SourcesStatusLine line;
  };
  // The rows run in order of precedence: the discard question beats any message, and a message,
  // red or teal by the third value, beats the standing hints. The last two rows differ only in the
  // fifth value, which alone changes the hint.
  const Status statuses[] = {
      {{true, "Gespeichert.", false, true, true, true}, {"Änderung und Beleg verwerfen?", StatusTone::red}},
      {{false, "Beleg fehlt.", true, true, false, false}, {"Beleg fehlt.", StatusTone::red}},
      {{false, "Übernommen.", false, false, false, false}, {"Übernommen.", StatusTone::teal}},
      {{false, "", false, true, false, false},
       {"Übernahme als ein Schritt. Die fachliche Freigabe bleibt separat.", StatusTone::slate}},
      {{false, "", false, false, true, true},
       {"Beleg und tatsächliche Änderungen vor der Übernahme prüfen.", StatusTone::slate}},
      {{false, "", false, false, false, true},
       {"Angaben gelten je Eigenschaft. Fertigungsmaße im Feldbuch gesondert prüfen.", StatusTone::slate}},
  };
  for (const Status& c : statuses) EXPECT_EQ(sources_status(c.s), c.line) << c.line.text;
}

TEST(DialogLayouts, CalibrationBodyInFrames) {
  FrameDriver d;
  // Every part appends its letter, so the string shows which parts were drawn and in what order.
  std::string drawn;
  float page_height = 0;
  // The returned function outlives this call, so it holds its own copy of the pointer and only
  // refers to the shared string.
  const auto mark = [&](const char* what) { return [&drawn, what] { drawn += what; }; };
  const auto page = [&](const char* what) {
    return [&drawn, &page_height, what](float h) {
      drawn += what;
      page_height = h;
    };
  };
  CalibrationParts parts{[&](bool wide) { drawn += wide ? "W" : "n"; },
                         mark("L"),
                         mark("A"),
                         mark("I"),
                         [&](float, float, float) { drawn += "C"; },
                         mark("P"),
                         page("b"),
                         page("v"),
                         page("p")};
  CalibrationState s{true, false, 0};
  d.frame([&] { show_calibration_body(s, false, 1000, 500, parts); });
  EXPECT_FALSE(s.picking_project_photos);  // unsaved project: the picker closes at once
  EXPECT_EQ(drawn, "W");
  drawn.clear();
  // In a saved project the picker stays open and replaces the calibration parts: only the header,
  // L and A are drawn.
  s.picking_project_photos = true;
  d.frame([&] { show_calibration_body(s, true, 1000, 500, parts); });
  EXPECT_EQ(drawn, "WLA");
  s.picking_project_photos = false;
  // At 1000 both columns fit and no page function runs, so the height stays 0. Below the
  // breakpoint the page number picks the part. Manual entry at 600 gives 400 + 34 − 36 = 398.
  const struct {
    bool manual;
    std::uint32_t page;
    float width;
    std::string parts;
    float page_height;  // given to the page shown: h − 36, h including the 34 of manual entry
  } pages[] = {{false, 0, 1000, "WIC", 0},
               {false, 0, 900, "nIPb", 364},
               {false, 1, 900, "nIPv", 364},
               {true, 0, 600, "nPp", 398}};
  for (const auto& c : pages) {
    drawn.clear();
    // Reset for each row, or a height left by the row before would hide that no page was drawn.
    page_height = 0;
    s.manual_entry = c.manual;
    s.page = c.page;
    d.frame([&] { show_calibration_body(s, true, c.width, 400, parts); });
    EXPECT_EQ(drawn, c.parts) << c.width;
    EXPECT_EQ(page_height, c.page_height) << c.width;
  }
  // A header that switches to manual entry: the same frame already lays out manual entry.
  parts.header = [&](bool) {
    drawn += "h";
    // The layout must be worked out after the header has run. At 700 photos would be paged and
    // show I, while manual entry has two columns, so "hC" proves that the new state was used.
    s.manual_entry = true;
  };
  s = {false, false, 0};
  drawn.clear();
  d.frame([&] { show_calibration_body(s, true, 700, 400, parts); });
  EXPECT_EQ(drawn, "hC");
  d.frame([&] {
    sources_dialog_layout(
        900,
        [](bool compact) { EXPECT_FALSE(compact); },
        [](bool, float pane) { EXPECT_FLOAT_EQ(pane, 468); });
    sources_status_line({}, [] { ImGui::Button("Übernehmen"); });
  });
}

TEST(DialogLayouts, CapturePlaces) {
  ortval::aufnahme::Manifest m;
  m.areas.push_back({"a", "Haus", PlaceKind::site, std::nullopt, std::nullopt});
  m.areas.push_back({"b", "Küche", PlaceKind::room, std::string("a"), std::nullopt});
  // A link names two places: the one it belongs to and the one it leads to. Its label shows both
  // paths with an arrow between them.
  m.areas.push_back({"c", "Durchgang", PlaceKind::link, std::string("a"), std::string("b")});
  std::string parent = "a";
  for (int i = 0; i < 15; ++i) {  // a chain of 16 levels below "Haus"
    const std::string id = "t" + std::to_string(i);
    m.areas.push_back({id, "E" + std::to_string(i), PlaceKind::level, parent, std::nullopt});
    // Each new level becomes the parent of the next, so the last one, E14, lies deepest.
    parent = id;
  }
  EXPECT_EQ(capture_place_label(m, m.areas[2]), "Haus / Durchgang   →  Haus / Küche");
  const std::string deep = capture_place_label(m, m.areas.back());
  // From "Haus" down to E14 there are 16 names; the label is limited to 13 and still ends with the
  // place's own name.
  EXPECT_EQ(std::count(deep.begin(), deep.end(), '/'), 12);  // 13 names
  EXPECT_EQ(deep.rfind("E14"), deep.size() - 3);

  // The three numbers are files, measures and sides with evidence. A place without an entry, such
  // as "c", reads as zeros.
  PlaceSummaries sums{{"b", {1, 1, 4}}, {"a", {3, 0, 0}}};
  EXPECT_EQ(capture_place_summary(sums, "b"), "1 Datei    ·    1 Maß    ·    4 von 6 Seiten mit Beleg");
  EXPECT_EQ(capture_place_summary(sums, "a"), "3 Dateien    ·    0 Maße    ·    0 von 6 Seiten mit Beleg");
  EXPECT_EQ(capture_place_summary(sums, "c"), "0 Dateien    ·    0 Maße    ·    0 von 6 Seiten mit Beleg");

  // "küche" matches the kitchen and the link whose target it is; the search is against the lower case.
  const auto shown = shown_capture_places(m, "küche");
  // The link is found because the search covers its whole label, including the target's path.
  // Matches keep the manifest's order, so the link comes second.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1]->id, "c");
  EXPECT_EQ(shown_capture_places(m, "").size(), m.areas.size());

  FrameDriver d;
  // The list returns the number of rows it drew; starting at 99 keeps an unset count from passing
  // as 0 or 1.
  std::size_t rows = 99, none = 99;
  d.frame([&] {
    rows = capture_places_list(m, "durchgang", sums);
    none = capture_places_list({}, "", sums);
  });
  EXPECT_EQ(rows, 1u);
  EXPECT_EQ(none, 0u);
}

}  // namespace
