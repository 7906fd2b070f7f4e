// The unapplied-work check before the project is replaced or saved, and the local work-state tick.
#include "ortval-plan/src/fenster/studio/offene_arbeit.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/gelaendefenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/technikbereich.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"
#include "ortval-plan/src/fenster/tafeln/technik/dialog/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/technik/dialog/view.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/work_state.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

namespace fs = std::filesystem;

// Member order matters: the state is built from the headless window's context, so the window comes
// first, and destruction in reverse order ends state and shell while that context still exists.
struct Editor {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  studio::Shell shell;  // the editor's windows, ended before the window's context
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  Editor() {
    auto h = fixtures::house_of(2);
    h.model.meta.uid = "ORTVAL-TEST-OFFEN";
    app::install_project(*state, h.working, std::move(h.model), "Hof");
  }
  // The reference window reads the own project on the job runner: it must be done before the process ends.
  ~Editor() {
    // The destructor body runs before any member is destroyed, so the job can still be reached
    // through the shell. Tests that never opened the reference window, or whose window has no job,
    // skip the wait.
    if (auto& w = shell.project->held; w.references)
      if (w.references->reference_job) grundlage::testing::until_finished(w.references->reference_job->job);
  }
};

// The destructor clears the folder even when a failed ASSERT leaves the test early.
struct Folder {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-offene-arbeit");
  Folder() { fs::create_directories(dir); }
  ~Folder() { fs::remove_all(dir); }
};

// The header's close button or Escape on a terrain study: closes an untouched study, keeps a changed one
// open with its question ("Verwerfen" is the way to drop it).
TEST(UnappliedWork, AChangedTerrainStudyStaysOpenOnACloseRequest) {
  gelaende::TerrainDialogState d;
  // A notice is only a message: the study still counts as untouched and may close.
  d.notice = "Gelände gelesen.";
  EXPECT_TRUE(studio::accept_terrain_close(d));
  EXPECT_EQ(d.error, "");
  d.site.datum = 412.5;
  // The refusal replaces the notice with the error, so that only the question is in sight, and
  // leaves the entered datum alone.
  EXPECT_FALSE(studio::accept_terrain_close(d));
  EXPECT_EQ(d.error, "Bitte die Vorschau übernehmen oder verwerfen.");
  EXPECT_EQ(d.notice, "");
  EXPECT_EQ(d.site.datum, 412.5);
}

// The study hands over to the quantities or the survey reference only with nothing pending; a pending
// change keeps it in front with the same question as a close request.
TEST(UnappliedWork, AChangedTerrainStudyOpensNeitherQuantitiesNorSurveyReference) {
  struct Case {
    const char* name;
    gelaende::TerrainColumnRequests requests;
    bool changed;
  };
  const Case cases[] = {{"quantities", {.earthworks = true}, false},
                        {"survey reference", {.survey = true}, false},
                        {"quantities on a changed study", {.earthworks = true}, true},
                        {"survey reference on a changed study", {.survey = true}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    auto& w = e.shell.project->held;
    gelaende::TerrainDialogState d;
    if (c.changed) d.site.datum = 412.5;
    // The result tells whether the handover took place. A window may open only if it was requested
    // and the study is unchanged, so the two checks below also catch the wrong window opening.
    EXPECT_EQ(studio::hand_over_terrain_study(d, c.requests, *e.state, w), !c.changed);
    EXPECT_EQ(w.earthworks.has_value(), c.requests.earthworks && !c.changed);
    EXPECT_EQ(w.survey.reference.has_value(), c.requests.survey && !c.changed);
    EXPECT_EQ(d.error, c.changed ? "Bitte die Vorschau übernehmen oder verwerfen." : "");
    EXPECT_EQ(d.site.datum, c.changed ? 412.5 : gelaende::TerrainDialogState{}.site.datum);
  }
}

// Each case puts exactly one kind of unfinished work into a fresh editor. The window cases first
// open their window the usual way and then enter something, since opening alone does not count.
TEST(UnappliedWork, EachHoldingDialogMakesTheCheckTrue) {
  using Make = std::function<void(app::EditorState&, studio::Shell&)>;
  const std::pair<const char*, Make> cases[] = {
      {"offset input",
       [](auto& s, auto&) { s.project_view.plan_interaction.offset.state = app::OffsetInput::State::open; }},
      {"drag", [](auto& s, auto&) { s.project_view.placement = app::Placement{}; }},
      {"parallel offset", [](auto&, auto& shell) { shell.project->held.offset.emplace(); }},
      {"canvas edit", [](auto& s, auto&) { s.session.canvas_edit_running = true; }},
      {"storey inputs", [](auto& s, auto&) { s.project_view.storeys_edit_open = true; }},
      {"room book input",
       [](auto& s, auto&) {
         // The open book is not yet a draft; the open editor with an entered name is what holds
         // work.
         raeume::open_room_book(s);
         s.project_view.dialogs.room_data->editor_open = true;
         s.project_view.dialogs.room_data->edited.name = "Küche";
       }},
      {"binding being edited",
       [](auto& s, auto& shell) {
         open_bindings(s, shell.parts());
         (*shell.project->shell.bindings_window)->pending.editing = true;
       }},
      {"site entry",
       [](auto&, auto& shell) {
         shell.project->shell.site_dialog.open = true;
         shell.project->shell.site_dialog.pending_entry = "R-7";
       }},
      {"phases", [](auto&, auto& shell) { shell.project->shell.phase_dialog.changed = true; }},
      {"cut and fill order",
       [](auto& s, auto& shell) {
         studio::start_earthworks_order(s, shell.project->held);
         shell.project->held.earthworks->order_text = "Planum auf 128 m";
       }},
      {"scan dialog",
       [](auto&, auto& shell) {
         studio::open_scan_dialog(shell.project->held);
         shell.project->held.scan->changed = true;
       }},
      {"photo series draft",
       [](auto& s, auto& shell) {
         studio::open_series_window(s, shell.project->held);
         shell.project->held.series->draft_changed = true;
       }},
      {"detail order", [](auto&, auto& shell) { shell.project->held.detail.emplace().orders[1] = {}; }},
      {"office settings",
       [](auto& s, auto& shell) {
         // An ASSERT inside a lambda leaves only the lambda. If the window does not open, the test
         // goes on and the check after `make` fails as well.
         ASSERT_TRUE(shell.parts().open_window(s, "office_templates"));
         shell.project->held.office->meta.project = "Hof Süd";
       }},
      {"voice order typed",
       [](auto& s, auto& shell) {
         ASSERT_TRUE(shell.parts().open_window(s, "voice"));
         shell.project->held.voice->order = "Fenster 4 wählen";
       }},
      {"transitions draft",
       [](auto& s, auto& shell) {
         ASSERT_TRUE(shell.parts().open_window(s, "transitions"));
         ASSERT_TRUE(shell.project->held.transitions);
         shell.project->held.transitions->replacement.emplace();
       }},
      {"capture file chosen",
       [](auto&, auto& shell) {
         shell.project->held.survey.capture.open = true;
         shell.project->held.survey.capture.pending_file = "Aufnahme.oaufnahme";
       }},
      {"opening move typed",
       [](auto&, auto& shell) {
         auto& move = shell.project->held.opening_move;
         move = std::make_unique<journal::MoveWindow>();
         // Both lists start out equal and only `rows` is then changed, so the typed offset is the
         // one difference from what the window was opened with.
         move->rows = move->opened_rows = {journal::MoveRow{}};
         move->rows.front().offset = "125";
       }},
      {"proposal", [](auto& s, auto&) { s.project_view.open_proposal = app::PlanProposal{}; }},
      {"output run", [](auto& s, auto&) { s.session.jobs.plan_output_running = true; }},
      {"storey removal awaiting confirmation",
       [](auto& s, auto&) { s.project_view.dialogs.storey_removal = app::StoreyRemovalDialog{}; }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    // A new editor for each case, so that work left by one cannot make the next one pass.
    Editor e;
    // Checked before the change too; otherwise a check that always answers true would pass the
    // whole table.
    EXPECT_FALSE(has_open_drafts(*e.state, e.shell.parts()));
    make(*e.state, e.shell);
    EXPECT_TRUE(has_open_drafts(*e.state, e.shell.parts()));
  }
}

// The counterpart to the table above: the same kinds of windows, all open together but without
// input, must not trigger the question.
TEST(UnappliedWork, OpenedButUntouchedWindowsDoNotCount) {
  Editor e;
  app::EditorState& s = *e.state;
  raeume::open_room_book(s);
  open_bindings(s, e.shell.parts());
  studio::start_earthworks_order(s, e.shell.project->held);
  studio::open_consequences(s, e.shell.project->held);
  studio::open_series_window(s, e.shell.project->held);
  studio::open_reference_window(s, e.shell.project->held);
  for (const char* window : {"analysis",
                             "networks",
                             "history",
                             "office_templates",
                             "plan_book",
                             "voice",
                             "transitions",
                             "opening_shift"})
    EXPECT_TRUE(e.shell.parts().open_window(s, window)) << window;
  EXPECT_FALSE(has_open_drafts(s, e.shell.parts()));
  // An order text of blanks alone is no work, no-break and ideographic spaces among them.
  e.shell.project->held.earthworks->order_text = " \t ";
  e.shell.project->held.voice->order = "\u00A0\u3000 \n";
  EXPECT_FALSE(has_open_drafts(s, e.shell.parts()));
  // has_open_drafts also takes the editor state into account; this asks about the held windows
  // alone, where blank order texts must not count either.
  EXPECT_FALSE(studio::holds_work(e.shell.project->held));
}

TEST(UnappliedWork, OpeningMeasuresCountFromOneNanometre) {
  const greifen::Size stored{1.0, 1.2, 0.9, 1.3};
  struct Row {
    greifen::Size now;
    bool moved;
  };
  // Every ordered comparison with NaN is false, so a plain test for a difference above the limit
  // would call this row unmoved. An unreadable measure has to count as a change.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In metres, 1e-10 is a tenth of a nanometre and stays below the limit, while 1e-8 is ten
  // nanometres and counts. The distance from zero on either side keeps rounding in the sums from
  // deciding a row.
  const Row rows[] = {{stored, false},
                      {{1.0 + 1e-10, 1.2, 0.9, 1.3}, false},
                      {{1.0 + 1e-8, 1.2, 0.9, 1.3}, true},
                      {{1.0, 1.2, 0.9 + 1e-8, 1.3 - 1e-8}, true},  // the sill moved, the head kept
                      {{1.0, 1.2, 0.9, 1.3 + 1e-8}, true},         // only the head moved
                      {{1.0, nan, 0.9, 1.3}, true}};
  for (const Row& r : rows) EXPECT_EQ(opening_measures_moved(r.now, stored), r.moved);
}

TEST(UnappliedWork, AnotherProjectAsksFirstAndLosesNothing) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::start_earthworks_order(s, e.shell.project->held);
  e.shell.project->held.earthworks->order_text = "Planum auf 128 m";
  const app::Items before = s.document.items;
  // The request may only be noted while work is open: the dialog flag goes up, the wanted source
  // waits in pending_open, and plan and order text stay as they were.
  request_project_open(s, e.shell.parts(), {app::OpenSource::Kind::blank, {}});
  EXPECT_TRUE(s.session.unsaved_changes_dialog);
  ASSERT_TRUE(s.session.pending_open);
  EXPECT_EQ(s.document.items, before);
  EXPECT_EQ(e.shell.project->held.earthworks->order_text, "Planum auf 128 m");
  // The window's close asks the same question.
  s.session.pending_open.reset();
  // Taken back by hand, so that the flag checked below can only come from the close request.
  s.session.unsaved_changes_dialog = false;
  // False means the window must not close yet.
  EXPECT_FALSE(request_window_close(s, e.shell.parts()));
  EXPECT_TRUE(s.session.unsaved_changes_dialog);
}

TEST(UnappliedWork, SavingWithOpenWorkSavesOnlyTheModel) {
  Editor e;
  Folder f;
  app::EditorState& s = *e.state;
  // The change lives in the dialog and not in the model, so the save succeeds but has to tell the
  // user that the draft is not in the file.
  e.shell.project->shell.phase_dialog.changed = true;
  ASSERT_TRUE(save_project_to_path(s, e.shell.parts(), (f.dir / "Hof.oplan").string(), "oplan"))
      << s.project_view.status_notice->text;
  EXPECT_TRUE(
      s.project_view.status_notice->text.starts_with("Nur Modell gespeichert. Entwürfe bleiben getrennt."))
      << s.project_view.status_notice->text;
}

// Placed lights wait while a floor-plan proposal or order is open: adopting them then changes nothing.
TEST(UnappliedWork, ServicesAdoptionWaitsForTheFloorPlanOrder) {
  Editor e;
  app::EditorState& s = *e.state;
  studio::ServicesWorkspace w;
  // The workspace is matched to the document first, so that the light added below is its only
  // difference from the plan.
  studio::sync_services_work(w, s.document);
  w.view.placing = true;
  // These calls return an error text, or nothing on success; the same holds for
  // adopt_services_work below.
  ASSERT_EQ(technik::add_service_point(w.view, w.work, s.document.model, {4, 4}), std::nullopt);
  const app::Items before = s.document.items;
  // The length of the undo list shows whether a refused adoption left a step behind that would
  // undo nothing.
  const std::size_t steps = s.document.history.undo.size();
  using Open = std::function<void(app::EditorState&)>;
  const std::pair<const char*, Open> blocking[] = {
      {"proposal", [](auto& s) { s.project_view.open_proposal = app::PlanProposal{}; }},
      {"floor-plan order", [](auto& s) { s.project_view.assistant_order.emplace(); }},
  };
  for (const auto& [name, open] : blocking) {
    SCOPED_TRACE(name);
    open(s);
    EXPECT_EQ(studio::adopt_services_work(w, s), "Bitte zuerst den Grundrissauftrag abschließen.");
    EXPECT_EQ(s.document.items, before);
    EXPECT_TRUE(s.document.model.tech.nodes.empty());
    EXPECT_EQ(s.document.history.undo.size(), steps);
    EXPECT_TRUE(technik::services_work_changed(w.work)) << "the work stays for later";
    // Both blockers are cleared whichever one was set, so the next round meets only its own and
    // the adoption after the loop meets none.
    s.project_view.open_proposal.reset();
    s.project_view.assistant_order.reset();
  }
  // The same workspace is adopted without placing the light again; the single node in the model
  // shows that the refusals lost nothing and added nothing twice.
  ASSERT_EQ(studio::adopt_services_work(w, s), std::nullopt);
  EXPECT_EQ(s.document.model.tech.nodes.size(), 1u);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Technik in den Plan übernommen.");
  EXPECT_EQ(s.project_view.status_notice->kind, 0);
}

TEST(WorkStateTick, WritesAtMostEveryFiveSeconds) {
  Editor e;
  Folder f;
  app::EditorState& s = *e.state;
  // The store exists only once a folder is claimed, and the path checked below comes from it.
  app::claim_work_state_folder(s, f.dir);
  ASSERT_TRUE(s.session.work_state_store);
  s.document.items.push_back(fixtures::wall(50, {0, 0}, {3, 0}));  // an unsaved change
  // The tick takes the time as an argument, so invented times cover the interval without waiting.
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  EXPECT_TRUE(work_state_tick(s, e.shell.parts(), t0));
  const fs::path written = s.session.work_state_store->work_state_path();
  EXPECT_TRUE(fs::exists(written)) << written
                                   << (s.project_view.status_notice ? s.project_view.status_notice->text
                                                                    : "");
  // The limit is inclusive: 4999 ms after the last backup is too early, exactly 5 s is due.
  EXPECT_FALSE(work_state_tick(s, e.shell.parts(), t0 + std::chrono::milliseconds(4999)));
  EXPECT_TRUE(work_state_tick(s, e.shell.parts(), t0 + std::chrono::seconds(5)));
  EXPECT_FALSE(s.session.work_state_problem);

  // A backup that cannot be written (a folder in its place) stays in sight until one succeeds again.
  s.document.items.push_back(fixtures::wall(51, {0, 1}, {3, 1}));
  fs::remove(written);
  // A folder that is not empty can neither be replaced by renaming a file over it nor be removed
  // by a plain remove, so the write is sure to fail.
  fs::create_directories(written / "belegt");
  // True although the write fails: the result says that a backup was due and tried, and the
  // outcome is in work_state_problem.
  EXPECT_TRUE(work_state_tick(s, e.shell.parts(), t0 + std::chrono::seconds(10)));
  ASSERT_TRUE(s.session.work_state_problem);
  EXPECT_EQ(backup_warning_text(s.session), "Lokale Sicherung prüfen · " + *s.session.work_state_problem);
  fs::remove_all(written);
  // Five seconds after the failed attempt the next one is due; its success must clear the problem,
  // or the warning would stay for good.
  EXPECT_TRUE(work_state_tick(s, e.shell.parts(), t0 + std::chrono::seconds(15)));
  EXPECT_FALSE(s.session.work_state_problem);
  EXPECT_TRUE(fs::is_regular_file(written));
}

}  // namespace
}  // namespace ortval::studio
