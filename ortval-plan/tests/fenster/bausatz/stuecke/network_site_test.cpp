// Pieces of network, site, terrain, analysis and reference dialogs: enabling rules, labels and hover texts
// as tables; in headless frames the drawing tool's reset, the feedback rejection and the analysis run.
#include "ortval-plan/src/fenster/bausatz/stuecke/network_site.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace {
using namespace ortval::stuecke;

// Calls the rule and label functions directly on hand-made states, then drives the tool bar, the
// feedback actions and the analysis row with simulated clicks. The dialog state lives in the test
// and is passed by reference, so what one frame writes the next one reads. Click positions come
// from an earlier frame with the pointer outside, which has to run before the click.
TEST(NetworkSitePieces, RulesLabelsAndHovers) {
  const ortval::stuecke::NetworkDraftState unchanged{false, true, 0, false, false};
  EXPECT_FALSE(ortval::stuecke::network_apply_enabled(unchanged));
  EXPECT_EQ(ortval::stuecke::network_apply_hover(unchanged), "Der Entwurf enthält noch keine Änderungen.");
  const ortval::stuecke::NetworkDraftState variants{true, true, 3, true, true};
  EXPECT_FALSE(ortval::stuecke::network_apply_enabled(variants));
  EXPECT_EQ(ortval::stuecke::network_apply_hover(variants),
            "Zuerst den gewählten Weg einfügen oder die Varianten verwerfen.");
  // Only the third value differs from the state above, 2 instead of 3, and it alone turns applying
  // from blocked to allowed.
  EXPECT_TRUE(ortval::stuecke::network_apply_enabled({true, true, 2, true, true}));
  EXPECT_EQ(ortval::stuecke::network_summary_label(3, 2, 12.5, 0),
            "3 Punkte   ·   2 Strecken   ·   12,50 m   ·   0 zu prüfen");

  ortval::stuecke::SiteHandover site;
  site.open = site.feedback_pending = true;
  EXPECT_FALSE(ortval::stuecke::site_plan_book_enabled(site));
  site.feedback_pending = false;
  EXPECT_TRUE(ortval::stuecke::site_plan_book_enabled(site));
  // The journal asks for more than the plan book: with the pending feedback gone the book is
  // already enabled, while the journal still waits for feedback_checked.
  EXPECT_FALSE(ortval::stuecke::site_journal_enabled(site));
  site.feedback_checked = true;
  EXPECT_TRUE(ortval::stuecke::site_journal_enabled(site));

  ortval::stuecke::ReferenceComparison r;
  EXPECT_EQ(ortval::stuecke::reference_discard_label(r), "Fertig");
  r.draft_changed = true;
  EXPECT_TRUE(ortval::stuecke::reference_apply_enabled(r));
  r.fields[1] = "  \t";
  EXPECT_TRUE(ortval::stuecke::reference_apply_enabled(r));  // white space only counts as blank
  // A real value in field 2 while field 1 holds only white space blocks applying, although the
  // draft is still changed.
  r.fields[2] = "IfcWall";
  EXPECT_FALSE(ortval::stuecke::reference_apply_enabled(r));
  r.group_pending = true;
  EXPECT_EQ(ortval::stuecke::reference_apply_label(r), "Gruppe bestätigen");
  EXPECT_EQ(ortval::stuecke::reference_discard_label(r), "Verwerfen");
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 400), "Stücke", ImVec2(900, 400), 0};
  ImVec2 first{};
  void run(const std::function<void()>& piece, ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    headless.frame([&] {
      const ImVec2 start = ImGui::GetCursorScreenPos();
      piece();
      // Twelve points in from the corner where the piece starts, which falls inside its first item
      // without knowing that item's label or width.
      first = ImVec2(start.x + 12, start.y + 12);
    });
  }
  // One frame measures, then hover, press and release follow at that same point, as ImGui reports
  // a button click only on the release.
  void click_first(const std::function<void()>& piece) {
    run(piece, ImVec2(-1, -1), false);
    const ImVec2 at = first;
    for (bool down : {false, true, false}) run(piece, at, down);
  }
};

TEST(NetworkSitePieces, ClicksInFrames) {
  Frames f;
  // "Zeichnen" is the second button: find it right of "Auswahl".
  std::uint8_t tool = 1, step = 3;
  bool back = false;
  const ortval::stuecke::NetworkDraftState s{true, true, 3, true, false};
  const std::string summary = ortval::stuecke::network_summary_label(3, 2, 12.5, 0);
  ImVec2 draw_button{};
  f.run([&] { ortval::stuecke::network_tool_bar(tool, step, summary, s, back); }, ImVec2(-1, -1), false);
  f.run(
      [&] {
        // This frame draws only the bar's first button; SameLine then leaves the cursor where the
        // second one starts, and 20 by 17 points further lies inside it. The point is right only
        // while label, spacing and start match those of the real bar.
        ortval::look::semi_choice_button(0, "Auswahl", false);
        ImGui::SameLine();
        const ImVec2 p = ImGui::GetCursorScreenPos();
        draw_button = ImVec2(p.x + 20, p.y + 17);
      },
      ImVec2(-1, -1),
      false);
  const auto bar = [&] { ortval::stuecke::network_tool_bar(tool, step, summary, s, back); };
  // Two clicks must leave the tool at 1, where it began, and take step from 3 to 0.
  for (int i = 0; i < 2; ++i)
    for (bool down : {false, true, false}) f.run(bar, draw_button, down);
  EXPECT_EQ(tool, 1);
  EXPECT_EQ(step, 0);
  EXPECT_FALSE(back);

  ortval::stuecke::SiteHandover site;
  site.page = 1;
  site.feedback_pending = site.feedback_checked = true;
  // An old error is set on purpose: the rejection has to clear it as well as both feedback flags
  // when it writes its info text.
  site.error = "Alt.";
  bool dropped = false;
  const auto actions = [&] { ortval::stuecke::site_feedback_actions(site, [&] { dropped = true; }); };
  f.click_first(actions);  // "Zurückweisen"
  EXPECT_TRUE(dropped);
  EXPECT_FALSE(site.feedback_pending);
  EXPECT_FALSE(site.feedback_checked);
  EXPECT_EQ(site.info, "Rückmeldung verworfen. Projekt unverändert.");
  EXPECT_TRUE(site.error.empty());
  f.click_first(actions);  // now "Rückmeldung einlesen"
  EXPECT_EQ(site.request, 4);

  std::string message;
  bool apply = false, close = false;
  // "Berechnen" is second: a model-less run reports it.
  ImVec2 compute_button{};
  f.run(
      [&] {
        // The width of 134 has to match the first button of the analysis row, or the point
        // measured behind it misses the second button.
        ortval::stuecke::highlighted_apply_button("Übernehmen", false, 134);
        ImGui::SameLine();
        const ImVec2 p = ImGui::GetCursorScreenPos();
        compute_button = ImVec2(p.x + 20, p.y + 17);
      },
      ImVec2(-1, -1),
      false);
  const auto row = [&] { ortval::stuecke::analysis_apply_row(false, false, nullptr, message, apply, close); };
  for (bool down : {false, true, false}) f.run(row, compute_button, down);
  EXPECT_EQ(message, "Kein Modell geladen.");
  EXPECT_FALSE(apply);
}

}  // namespace
