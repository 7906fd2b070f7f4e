// The series window as the user meets it: opening from the selection, the mode labels and row clicks, the
// commit button that hands the change to the editor, the editor's commit as one undoable step with its
// report, the stale window after it, and the summary and button texts of each case.
#include "ortval-plan/src/fenster/tafeln/serie/fenster/fenster.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/tafeln/serie/zielform/form.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::serie;

// Fixture that drives the real series window without a screen. Each test opens a SeriesState
// through series_command, draws it with frame(), and activates widgets by recomputing their ImGui
// IDs. The commit button fills slot but leaves the plan as it is; a test must pass slot to
// commit_pending_series before the items change.
struct SeriesWindow : ::testing::Test {
  app::EditorState editor;
  plattform::testing::HeadlessWindow headless{ImVec2(1100, 1000), "Serie", ImVec2(1000, 950)};
  // Handed to each drawn frame by reference. It stays empty until the commit button has something
  // to hand over, and commit_pending_series empties it again.
  PendingSeries slot;
  bool close = false;

  // Coordinates are metres while the series texts are millimetres, so the windows 3 and 4 and the
  // door 6 are each 1000 mm wide. Both windows have the same size and therefore match each other.
  // The wall comes first, so window 3 sits at items[1].
  void SetUp() override {
    gebaeude::Item wall = fixtures::wall(1, {0, 0}, {10, 0});
    wall.thick = 0.30;
    app::install_project(editor,
                         {wall,
                          fixtures::window(3, {1, 0}, {2, 0}, 1),
                          fixtures::window(4, {4, 0}, {5, 0}, 1),
                          fixtures::door(6, {7, 0}, {8, 0}, 1)},
                         projekt::Book{},
                         "Test");
  }
  // One frame, or with an item to activate the frames that carry the click through.
  bool repaint = false;  // asked for by any frame of the last call
  // ImGui takes up a requested activation at the start of the following frame, so a click needs
  // more than the frame that asks for it: the first of the three asks, the later ones let the
  // widget react and its effect show. An activate of 0 draws a single frame.
  void frame(SeriesState& state, ImGuiID activate = 0) {
    repaint = false;
    for (int i = 0; i < (activate ? 3 : 1); ++i) {
      headless.frame([&] {
        // Asked once per call, since a repeated request would press a toggle or button again.
        if (activate && i == 0) ImGui::ActivateItem(activate);
        // Collected over the frames, because the request for a repaint may come from the middle
        // one and the last would overwrite it.
        repaint |= show_series_window(980,
                                      state,
                                      close,
                                      editor,
                                      editor.document.items,
                                      editor.project_view.open_proposal.has_value(),
                                      slot);
      });
    }
  }
  // Rebuilds the ID ImGui gives a widget placed directly in the window: its label hashed with the
  // window's ID as seed. A "###" restarts the hash at the seed, so "###series_apply" finds the
  // button whatever visible text stands before it. The window must exist already, as the lookup
  // result is dereferenced.
  ImGuiID in_window(const char* label) { return ImHashStr(label, 0, ImGui::FindWindowByName("Serie")->ID); }
  // A child window has its own ID seed and a name of parent, child and a generated suffix, hence
  // the search by prefix. Needs an earlier frame that drew the form; otherwise the test fails and
  // the returned 0 activates nothing.
  ImGuiID in_form(const char* label) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string_view(w->Name).starts_with("Serie/serienziel")) return ImHashStr(label, 0, w->ID);
    ADD_FAILURE() << "no target form";
    return 0;
  }
  // The index is the row's position in the table, not an item id. It is hashed in between the
  // child's ID and the label, as ImGui does for a pushed int.
  ImGuiID row(int index) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string_view(w->Name).starts_with("Serie/serienzeilen"))
        return ImHashStr("##zeile", 0, ImHashData(&index, sizeof index, w->ID));
    ADD_FAILURE() << "no table body";
    return 0;
  }
};

TEST_F(SeriesWindow, OpensOnlyOnADoorOrWindowWithoutAnOpenProposal) {
  EXPECT_EQ(series_command(editor, 1).error().text, "Eine Tür oder ein Fenster auswählen.");
  // A default proposal is enough: its mere presence blocks window 3, which could otherwise be
  // opened. It has to be reset before the door is tried below.
  editor.project_view.open_proposal.emplace();
  EXPECT_EQ(series_command(editor, 3).error().text, "Zuerst den Zeichenvorschlag abschließen.");
  editor.project_view.open_proposal.reset();
  auto s = series_command(editor, 6);
  ASSERT_TRUE(s);
  EXPECT_EQ(series_title(*s), "Türserie");
  EXPECT_EQ(series_subtitle(*s), "   T-06   /   1000 × 2100 / 0 mm");
}

TEST_F(SeriesWindow, FromModeAndClickToOneUndoableCommit) {
  SeriesState s = *series_command(editor, 3);
  frame(s);
  frame(s, in_window("###series_apply"));
  EXPECT_FALSE(slot) << "nothing to commit while no size differs";

  frame(s, in_window("Keine"));
  EXPECT_EQ(s.mode, SeriesMode::none);
  frame(s, row(1));  // window 4: the table lists 3 and 4, both matching, by id
  // The map holds clicks that depart from the mode: with "Keine" nothing is chosen, so clicking
  // window 4 records true for its id.
  EXPECT_EQ(s.overrides, (std::map<std::uint32_t, bool>{{4, true}}));
  EXPECT_EQ(s.focus_id, 4u);
  EXPECT_TRUE(repaint) << "a row click asks for the next frame";
  frame(s, in_window("Gleiche Maße"));
  EXPECT_TRUE(s.overrides.empty()) << "a mode label discards the clicks";

  s.width_mm = 1200;
  frame(s);
  frame(s, in_window("###series_apply"));
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->changed, 2u);
  // Two windows grow from 1.0 to 1.2 m at a height of 1.4 m: 2 × 0.2 × 1.4 = 0.56 m².
  EXPECT_EQ(series_summary_lines(*slot)[0], "2 geändert    ·    Öffnungsfläche +0,560 m²");

  // A copy, so that the undo below can be compared with the items as they were before the commit.
  const gebaeude::Items before = editor.document.items;
  auto report = commit_pending_series(editor, slot);
  // Two layers: the outer says whether there was a commit to report, the inner whether it
  // succeeded or carries an error.
  ASSERT_TRUE(report && *report) << (report && !*report ? report->error().text : "");
  EXPECT_EQ(**report, "2 Öffnungen geändert. Strg+Z nimmt die Serie zurück.");
  EXPECT_FALSE(slot);
  // Checks the width rather than the end points, since the anchor decides which of them move.
  EXPECT_NEAR(editor.document.items[1].b.x - editor.document.items[1].a.x, 1.2, 1e-12);
  EXPECT_EQ(compute_series_change(s, editor.document.model, editor.document.items, false).message,
            "Plan inzwischen geändert. Serie neu öffnen.")
      << "a window left open after the commit is stale";
  // Passing false undoes; one call must restore both windows.
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(editor.document.items, before);

  frame(s, in_window("Abbrechen"));
  EXPECT_TRUE(close);
}

// The header's end: with two storeys "Alle Geschosse" and the active storey's name choose the scope,
// "Schließen" closes; with one storey only "Schließen" is offered.
TEST_F(SeriesWindow, HeaderScopeChoiceAndClose) {
  editor.document.model.house = fixtures::house_of(2).model.house;
  const std::string active =
      gebaeude::storey_label(editor.document.model, editor.document.model.house->active);
  SeriesState s = *series_command(editor, 3);
  frame(s);
  frame(s, in_window("Alle Geschosse"));
  EXPECT_TRUE(s.all_storeys);
  frame(s, in_window(active.c_str()));
  EXPECT_FALSE(s.all_storeys);
  frame(s, in_window("Schließen"));
  EXPECT_TRUE(close);

  close = false;
  editor.document.model.house->levels.resize(1);
  frame(s);
  // The scope is already the single storey here, and no widget answers to this ID any more, so the
  // click must leave the state alone.
  frame(s, in_window("Alle Geschosse"));
  EXPECT_FALSE(s.all_storeys) << "one storey offers no scope";
}

// The window's column holds the target form: its hold box and a stored template of the project reach the
// series that the table and the commit then use.
TEST_F(SeriesWindow, TargetFormEditsTheSeriesFromTheProjectTemplates) {
  editor.document.model.profiles = {
      {"Fenster K", gebaeude::Kind::window, 1200, 1400, 900, SeriesAnchor::b, false},
      {"Tür K", gebaeude::Kind::door, 900, 2100, 0, SeriesAnchor::a, false}};
  SeriesState s = *series_command(editor, 3);
  frame(s);
  frame(s, in_form("Sturz je Öffnung halten"));
  EXPECT_TRUE(s.keep_head);
  // The list is filtered by the kind of the series, so index 0 is "Fenster K"; "Tür K" does not
  // appear for a window.
  pick_series_template(s, *series_form_templates(editor.document.model.profiles, s).at(0));
  EXPECT_EQ(series_form_templates(editor.document.model.profiles, s).size(), 1u)
      << "only templates of the series' kind";
  frame(s);
  EXPECT_EQ(s.width_mm, 1200);
  EXPECT_EQ(s.anchor, SeriesAnchor::b);
  // The click above had set this to true; picking the template replaces it along with the sizes
  // and the anchor.
  EXPECT_FALSE(s.keep_head);
  // The entries of the choice row lie one ID level deeper than the hold box: the entry's number is
  // hashed before its label, so in_form would miss them.
  const auto fixed_point = [&](int entry, const char* label) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string_view(w->Name).starts_with("Serie/serienziel"))
        return ImHashStr(label, 0, ImHashData(&entry, sizeof entry, w->ID));
    ADD_FAILURE() << "no target form";
    return ImGuiID(0);
  };
  frame(s, fixed_point(1, "Achse"));
  EXPECT_EQ(s.anchor, SeriesAnchor::center) << "the fixed point's entries are a choice row";
  frame(s, fixed_point(2, "B"));
  EXPECT_EQ(s.anchor, SeriesAnchor::b);
  frame(s, in_window("###series_apply"));
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->changed, 2u) << "both windows of the same size take the template's width";
}

// No size differs, so changed is 0 and the button would have nothing to hand over, as in the
// commit test above; save_template alone makes the change worth committing and switches the label.
TEST_F(SeriesWindow, TemplateOnlySaveGoesThroughTheSameCommit) {
  SeriesState s = *series_command(editor, 3);
  s.template_name = "Fenster 1";
  s.save_template = true;
  SeriesChange c = compute_series_change(s, editor.document.model, editor.document.items, false);
  EXPECT_EQ(stuecke::series_apply_label(c.changed, true), "Vorlage speichern");
  EXPECT_EQ(series_summary_lines(c), std::vector<std::string>{"Vorlage im Projekt speichern"});
  frame(s);
  frame(s, in_window("###series_apply"));
  ASSERT_TRUE(slot);
  auto report = commit_pending_series(editor, slot);
  ASSERT_TRUE(report && *report);
  EXPECT_EQ(**report, "Vorlage gespeichert. Strg+Z nimmt die Serie zurück.");
  ASSERT_EQ(editor.document.model.profiles.size(), 1u);
  EXPECT_EQ(editor.document.model.profiles[0].name, "Fenster 1");
}

// Fills SeriesChange and SeriesRow by hand, so the texts are checked without a plan or a window.
// Conflicts are counted from the rows, while message is appended as it stands.
TEST(SeriesTexts, SummaryCountsAndHover) {
  SeriesChange c;
  c.rows.resize(3);
  c.rows[0].conflict = "Überschneidung mit F-04.";
  c.rows[1].conflict = "Überschneidung mit F-03.";
  c.message = "EG · F-03   Überschneidung mit F-04.";
  c.selected = 2;
  EXPECT_EQ(series_summary_lines(c)[0], "2 Konflikte   ·   EG · F-03   Überschneidung mit F-04.");
  EXPECT_EQ(series_summary_lines(c)[1], "Die gesamte Änderung bleibt gesperrt.");
  // Leaves one conflicting row, which must switch the text to the singular.
  c.rows[1].conflict.reset();
  EXPECT_EQ(series_conflict_prefix(c), "1 Konflikt   ·   ");
  EXPECT_EQ(series_count_line(c), "2 von 3 gewählt    ·    Breite × Höhe / Unterkante in mm");
  c = {};
  EXPECT_EQ(series_summary_lines(c), std::vector<std::string>{"Maße ändern oder Vorlage speichern."});
  EXPECT_EQ(stuecke::series_apply_label(c.changed, false), "0 übernehmen");

  SeriesRow r;
  r.existing = fixtures::window(3, {0, 0}, {1, 0}, 1);
  r.target = r.existing;
  r.target.b.x = 1.2;
  EXPECT_EQ(series_row_hover(r),
            "F-03   ·   1000 × 1400 / 900 → 1200 × 1400 / 900 mm\nKlicken zum Auswählen oder Abwählen");
  // A conflict takes the place of the click hint on the second line; the sizes stay.
  r.conflict = "Bezugswand fehlt.";
  EXPECT_EQ(series_row_hover(r), "F-03   ·   1000 × 1400 / 900 → 1200 × 1400 / 900 mm\nBezugswand fehlt.");
}

}  // namespace

TEST(SeriesTexts, WindowSizeFollowsTheScreen) {
  struct Row {
    float screen_w, screen_h, width, height;
  };
  // The expected values fit the screen less 90 in width and less 116 in height, then limited: 1101
  // − 90 = 1011 and 600 − 116 = 484 pass through, while 760 − 90 = 670 is raised to 680 and 900 −
  // 116 = 784 is cut to 668. The pair 1100 and 1101 pins the step between the two width caps.
  const Row rows[] = {{1100, 900, 860, 668},   // a narrow screen is capped at 860
                      {1101, 900, 1011, 668},  // above 1100 the cap is 1090
                      {1440, 496, 1090, 380},  // both caps, the height at its least
                      {760, 600, 680, 484},    // never below 680
                      {700, 300, 680, 380}};
  for (const Row& r : rows) {
    const SeriesWindowSize size = series_window_size(r.screen_w, r.screen_h);
    // Exact comparison is sound here, as these whole numbers have exact float values.
    EXPECT_EQ(size.width, r.width) << r.screen_w;
    EXPECT_EQ(size.height, r.height) << r.screen_h;
  }
}
