// Editor window frames: the sizes within their floors and ceilings, the status lines' order, and in frames
// the journal tabs, the scan row that ignores a press while a check runs, the series measures and button and
// the dimension line's buttons; the journal window's two layouts.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::rahmen::testing::FrameDriver;

TEST(WindowFrames, SizesKeepTheirFloorsAndCeilings) {
  const struct {
    float w, h;
    FrameSize journal, transitions, evidence;
  } cases[] = {
      {1300, 900, {1030, 510}, {1180, 606}, {1110, 550}},
      {500, 300, {495, 159}, {530, 222}, {530, 171}},
      {800, 700, {728, 462}, {728, 478}, {728, 488}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(journal_window_frame(c.w, c.h), c.journal) << c.w;
    EXPECT_EQ(transitions_window_frame(c.w, c.h), c.transitions) << c.w;
    EXPECT_EQ(evidence_change_frame(c.w, c.h, false), c.evidence) << c.w;
    EXPECT_EQ(evidence_change_frame(c.w, c.h, true).height, c.evidence.height - 42) << c.w;
  }
  EXPECT_FLOAT_EQ(handover_list_height(1000), 360);
  EXPECT_FLOAT_EQ(handover_list_height(500), 290);
  EXPECT_FLOAT_EQ(handover_list_height(1400), 412);
}

TEST(WindowFrames, StatusLinesFirstThatApplies) {
  EXPECT_EQ(journal_status_line("", false, 3, 1),
            (StatusLine{"3 angewandt   ·   1 zurückgenommen   ·   Bis zu 100 Schritte je Sitzung", false}));
  EXPECT_EQ(journal_status_line("", true, 3, 1),
            (StatusLine{"Zuerst den letzten Schritt zurücknehmen oder wiederholen.", false}));
  EXPECT_EQ(journal_status_line("Schritt fehlt.", true, 3, 1), (StatusLine{"Schritt fehlt.", true}));
  EXPECT_EQ(site_handover_status_line("", ""),
            (StatusLine{"Es werden keine Daten übertragen. Ausführungsfreigabe gesondert klären.", false}));
  EXPECT_EQ(site_handover_status_line("", "Paket gespeichert."), (StatusLine{"Paket gespeichert.", false}));
  EXPECT_EQ(site_handover_status_line("Ziel fehlt.", "Paket gespeichert."),
            (StatusLine{"Ziel fehlt.", true}));
}

TEST(WindowFrames, PiecesInFrames) {
  FrameDriver d;
  bool details = false;
  d.press([&] { journal_page_tabs(details); }, "Änderungen");
  EXPECT_TRUE(details);
  d.press([&] { journal_page_tabs(details); }, "Schritte");
  EXPECT_FALSE(details);

  for (bool enabled : {false, true}) {
    int clicks = 0;
    d.press([&] { clicks += scan_check_row(enabled); }, "Mit Scan prüfen");
    EXPECT_EQ(clicks, enabled ? 1 : 0) << enabled;
  }

  int projection = 60, prechecks = 0;
  float slope = 3;
  d.press([&] { prechecks += window_order_options_row(projection, slope); }, "Maße vorprüfen");
  EXPECT_EQ(prechecks, 1);
  EXPECT_EQ(projection, 60);
  for (bool prepared : {false, true}) {
    int clicks = 0;
    d.press([&] { clicks += window_series_button(prepared); },
            prepared ? "Auswahl übernehmen" : "KI-Serie vorbereiten");
    EXPECT_EQ(clicks, 1) << prepared;
  }
  bool close = false, apply = false;
  d.press([&] { dimension_line_buttons(true, close, apply); }, "Ändern");
  EXPECT_TRUE(apply);
  EXPECT_FALSE(close);
  d.press([&] { dimension_line_buttons(false, close, apply); }, "Abbrechen");
  EXPECT_TRUE(close && apply) << "a set flag keeps its value";
  d.frame([&] {
    show_frame_status_line(journal_status_line("", false, 0, 0), 400);
    type_panel_full_width();
  });
}

// From 778 wide both panes stand side by side and no tabs are drawn; narrower, the tabs choose the one pane.
TEST(WindowFrames, JournalWindowLayouts) {
  FrameDriver d;
  d.size = {1300, 900};
  ortval::journal::JournalPanelState journal;
  ortval::journal::JournalHistory history;
  history.undo.resize(2);
  bool to_plan = false, opening_offset = false, step = false;
  float screen = 1300;
  const auto window = [&] {
    show_journal_window(journal, history, 4, screen, 900, to_plan, opening_offset, step);
  };
  const auto active = [](std::string_view child) {
    for (ImGuiWindow* w : GImGui->Windows)
      if (w->Active && std::string_view(w->Name).find(child) != std::string_view::npos) return true;
    return false;
  };
  const auto width_of = [](std::string_view child) {
    for (ImGuiWindow* w : GImGui->Windows)
      if (w->Active && std::string_view(w->Name).find(child) != std::string_view::npos) return w->Size.x;
    return 0.0f;
  };
  history.undo.back().states = {3, 4};
  // The text one frame of the window shows, the changed fields' pane included.
  const auto shown = [&] {
    std::string out;
    d.frame([&] {
      ImGui::LogToBuffer();
      window();
      out = GImGui->LogBuffer.c_str();
      ImGui::LogFinish();
    });
    return out;
  };
  d.press(window, "Änderungen");
  EXPECT_FALSE(journal.show_fields) << "no tabs in the wide layout";
  // The change view of the newest step begins with its header row.
  const std::string wide = shown();
  // The card's header: the title and, at its right end, the journal state the window was given.
  EXPECT_EQ(wide.rfind("Änderungsverlauf", 0), 0u) << wide;
  EXPECT_NE(wide.find("Diese Sitzung"), std::string::npos);
  EXPECT_NE(wide.find("Stand 4"), std::string::npos);
  EXPECT_NE(wide.find("Stand 3  →  4"), std::string::npos) << wide;
  EXPECT_NE(wide.find("Maße in mm   ·   X / Y"), std::string::npos);
  journal.position = 2;  // past the list: no step, no header
  const std::string none = shown();
  EXPECT_EQ(none.find("Stand 3  →  4"), std::string::npos);
  EXPECT_NE(none.find("Nach der ersten Übernahme stehen hier die geänderten Felder."), std::string::npos);
  journal.position = 0;
  EXPECT_TRUE(active("Schritte##pane") && active("Änderungen##pane"));
  EXPECT_FALSE(active("Seite##pane"));
  EXPECT_FLOAT_EQ(width_of("Schritte##pane"), 255);
  EXPECT_FLOAT_EQ(width_of("Änderungen##pane"), 1030 - 285) << "the frame is 1030 wide on this screen";

  screen = 800;  // 728 wide
  d.press(window, "Änderungen");
  EXPECT_TRUE(journal.show_fields);
  EXPECT_TRUE(active("Seite##pane"));
  EXPECT_FALSE(active("Schritte##pane"));
  EXPECT_TRUE(active("Statuszeile"));
  EXPECT_NE(shown().find("Stand 3  →  4"), std::string::npos) << "the narrow page shows it too";
  d.press(window, "Zum Plan");
  EXPECT_TRUE(to_plan);
  EXPECT_FALSE(opening_offset);
}

}  // namespace
