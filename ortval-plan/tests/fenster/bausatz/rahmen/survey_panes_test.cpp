// Survey-side panes: footer precedence, summary and readout texts as tables; in frames the footer's row,
// per-tab scroll positions and a long capture list of which only the rows in view are drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::rahmen::testing::FrameDriver;

TEST(SurveyPanes, RulesAndTexts) {
  struct Footer {
    TransitionFooterState s;
    FooterState shown;
  };
  const Footer footers[] = {
      {{true, true, true, "x", true}, FooterState::job},
      {{false, true, true, "", false}, FooterState::replace},  // a replacement wins over a discard question
      {{false, false, true, "", false}, FooterState::discard},
      {{false, false, false, "", false}, FooterState::status},
  };
  for (const Footer& f : footers) EXPECT_EQ(transition_footer_state(f.s), f.shown);
  const TransitionFooterState empty_error{false, false, false, "", true};
  EXPECT_EQ(transition_status_text(empty_error),
            "Lokaler Entwurf · Projektachsen in Metern. Kontrollpunkte ändern die Lage nicht.");
  EXPECT_FALSE(transition_status_red(empty_error));
  EXPECT_TRUE(transition_status_red({false, false, false, "Marke fehlt.", true}));
  EXPECT_EQ(transition_areas_text({0, 0, 5, 3}, 4), "0 von 4 Bereichen");
  EXPECT_EQ(transition_controls_text({0, 0, 5, 3}), "3 von 5 Kontrollen bis 20 mm");

  EXPECT_EQ(photo_series_footer_state({true, true, "", false}), FooterState::job);
  EXPECT_EQ(photo_series_footer_state({false, true, "", false}), FooterState::discard);
  EXPECT_EQ(photo_series_status_text({}), "Originale und Bildpunkte bleiben lokal.");
  EXPECT_EQ(photo_image_count_text(12, 0), "12 Bilder · 0 verbunden");
  EXPECT_EQ(pair_active_text({3, 5, 0, false}), "0 Paare aktiv");
  EXPECT_EQ(pair_active_text({9, 2, 0, false}), "7 Paare aktiv");
  EXPECT_EQ(pair_motion_text({1, 0, 12.34, true}), "Bewegung 12,3 px · Ebene oder Drehung möglich");
  EXPECT_EQ(pair_motion_text({1, 0, 0.05, false}), "Bewegung 0,1 px · Tiefenprüfung ausstehend");
  EXPECT_EQ(scale_entry_text(1, 3, 14), "Kontrolle Gebäude · 3–14");

  EXPECT_TRUE(survey_two_panes_shown(915, 0));
  EXPECT_FALSE(survey_two_panes_shown(914, 0));
  EXPECT_FALSE(survey_two_panes_shown(1200, 1));
}

TEST(SurveyPanes, FramesDrawTheRightParts) {
  FrameDriver d;
  std::string drawn;
  const TransitionFooterRows rows{[&] { drawn += "job;"; },
                                  [&] { drawn += "replace;"; },
                                  [&] { drawn += "discard;"; },
                                  [&] { drawn += "input;"; }};
  d.frame([&] {
    show_transition_footer({false, true, true, "", false}, rows);
    show_transition_footer({false, false, false, "Bereit.", false}, rows);
  });
  EXPECT_EQ(drawn, "replace;input;");

  std::uint8_t view = 0;
  const auto head = [&] { transition_summary_head({1, 2, 4, 4}, 3, false, view); };
  d.press(head, "Schnitt");
  EXPECT_EQ(view, 1);

  // Each survey tab keeps its own scroll position in the one-pane layout.
  std::uint8_t tab = 1;
  bool scroll_now = false;
  const SurveyWindowParts parts{[] { ImGui::TextUnformatted("Bezug"); },
                                [] {},
                                [] {},
                                [&] {
                                  for (int i = 0; i < 80; ++i) ImGui::Text("Punkt %d", i);
                                  if (scroll_now) ImGui::SetScrollY(200);
                                }};
  const auto window = [&] { survey_window_layout(tab, 800, 200, parts); };
  auto scroll_of_tab = [&](std::uint8_t t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "/%08X", scroll_id("Vermessungsseite", t));
    return d.scroll_of(buf);
  };
  d.frame(window);
  scroll_now = true;
  d.frame(window);
  scroll_now = false;
  d.frame(window);
  tab = 2;
  d.frame(window);
  d.frame(window);
  EXPECT_GT(scroll_of_tab(1), 0);
  EXPECT_EQ(scroll_of_tab(2), 0);

  // A thousand capture rows: only those in view are drawn.
  std::size_t calls = 0;
  d.frame([&] { capture_file_list_pane(300, 0, 1000, [&](std::size_t) { ++calls; }); });
  calls = 0;
  d.frame([&] {
    capture_file_list_pane(300, 0, 1000, [&](std::size_t r) {
      ++calls;
      ImGui::Text("Datei %zu", r);
    });
    point_distance_readout(
        "Raummaß 1300,0 mm", "Grundriss 1200,0 mm   ·   ΔZ +500,0 mm", [] { ImGui::Button("CSV …"); });
    photo_series_two_panes(
        300, 300, 200, [] {}, [] {});
    photo_series_image_pane(300, 4, 2, 200, [] {});
    scale_columns_panes(0, 100, [] {});
    scale_columns_panes(1, 100, [] {});
    scan_station_pane(200, [] {});
    survey_review_pane(100, [] {});
    capture_detail_pane(100, std::string("A-1"), [] {});
    transition_list_pane(200, 30, [] {});
    show_photo_series_footer({}, {[] {}, [] {}, [] { ImGui::Button("Zum Aufmaß"); }});
  });
  EXPECT_GT(calls, 0u);
  EXPECT_LT(calls, 20u);
}

}  // namespace
