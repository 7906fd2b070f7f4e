// The transitions window: opening, loading and replacing drafts, the steps of area and mark input with
// their refusals, the background job (adoption with undo, cancelling, a changed capture state, the report),
// the closing rules and the tour stations; the window itself in headless frames.
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/dialog.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/eingabe.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {
using namespace ortval;
using namespace ortval::uebergaenge;
namespace fs = std::filesystem;
using Kind = InputAction::Kind;

// Gives each test an editor with the example plan and a dialog opened on its model. The tests
// drive the dialog's functions directly, and finish() stands in for the frame loop that collects a
// job's result.
class Transitions : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.document.items = beispiel::build_example_plan();
    // The saved copy equals the current items, so the plan starts without differences from its
    // saved state.
    editor.document.saved_items = editor.document.items;
    auto opened = open_transition_dialog(editor.document.model);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a dialog that
    // did not open.
    ASSERT_TRUE(opened) << opened.error().text;
    d = std::move(*opened);
  }
  // Finishes the runner's jobs as the frame does until the worker has answered, then polls.
  bool finish() {
    // Waits at most 1000 times 10 ms, about ten seconds. The loop is skipped when no job is
    // running.
    for (int i = 0; i < 1000 && d.job; ++i) {
      // Has to run on every pass: it takes finished work from the runner, as the application's
      // frame does.
      grundlage::job_runner().take_finished();
      if (d.job->result.finished()) return poll_transition_job(d, editor);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reached without a job or after the time is up. The result is true only when a draft was
    // adopted; refusals, cancelled jobs and a written report give false.
    return poll_transition_job(d, editor);
  }
  // Sends an action the way the input views return it. The index matters only for kinds that point
  // at an entry, such as removal.
  void act(Kind kind, std::size_t index = 0) { apply_input_action(d, editor, {kind, index}); }
  app::EditorState editor;
  TransitionDialog d;
};

TEST_F(Transitions, OpensOnTheProjectAxesAndReplacesDraftsOnlyWhenAsked) {
  // The project holds no transitions yet, so the dialog starts on a new atlas. That alone does not
  // count as a change, and closing needs no question.
  EXPECT_EQ(d.draft, new_transition_atlas());
  EXPECT_EQ(d.step, 0);
  EXPECT_EQ(d.view, 1);
  ASSERT_TRUE(d.network);
  EXPECT_FALSE(transition_dialog_has_changes(d));
  EXPECT_FALSE(transition_footer_state(d).check_enabled);
  EXPECT_FALSE(transition_footer_state(d).report_enabled);
  EXPECT_TRUE(request_transition_close(d));

  load_transition_draft(d, example_transition_atlas());  // untouched: at once
  EXPECT_EQ(d.draft, example_transition_atlas());
  EXPECT_FALSE(d.replacement);
  EXPECT_TRUE(transition_footer_state(d).check_enabled);
  EXPECT_TRUE(transition_footer_state(d).report_enabled);

  // A second, different draft. The loaded example now counts as work that could be lost, so
  // loading this one only parks it in d.replacement until the question is answered.
  Atlas other = new_transition_atlas();
  ASSERT_TRUE(add_transition_area(other, "Keller", std::string("Maßband"), false));
  load_transition_draft(d, other);
  ASSERT_TRUE(d.replacement);
  EXPECT_EQ(d.draft, example_transition_atlas());
  EXPECT_FALSE(request_transition_close(d)) << "a close request first drops the waiting replacement";
  EXPECT_FALSE(d.replacement);
  load_transition_draft(d, other);
  // Answering no drops the parked draft and keeps the example.
  answer_replacement(d, false);
  EXPECT_EQ(d.draft, example_transition_atlas());
  load_transition_draft(d, other);
  // The new draft has two areas, so a selection of 2 would point past its end. Accepting the
  // replacement must set it back to 0.
  d.selected = 2;
  answer_replacement(d, true);
  EXPECT_EQ(d.draft, other);
  EXPECT_EQ(d.selected, 0u);

  // Close requests on a changed draft alternate: the first raises the discard question, the second
  // takes it back. Neither closes the window.
  EXPECT_FALSE(request_transition_close(d));
  EXPECT_TRUE(d.discard_question);
  EXPECT_FALSE(request_transition_close(d));
  EXPECT_FALSE(d.discard_question);

  // Stored transitions that fail the check keep the window closed.
  projekt::Book broken = editor.document.model;
  // Areas and bindings are parallel lists. Removing the last binding leaves one area without its
  // source, which the check on opening rejects.
  broken.bridges = example_transition_atlas();
  broken.bridges.bindings.pop_back();
  EXPECT_EQ(open_transition_dialog(broken).error().text, "Bereiche und Belege stimmen nicht überein.");
}

TEST_F(Transitions, AreaAndMarkInput) {
  // Steps 1 and 2 show the area list and one area, 3 and 4 are the forms for a new area and a
  // mark. Each accepted action moves between them.
  act(Kind::add_area);
  EXPECT_EQ(d.step, 3);
  // The name is already taken by the first area, so creation is refused.
  d.form.label = "Projektachsen";
  act(Kind::create_area);
  EXPECT_EQ(d.status, "Eindeutige Bereichsnamen und höchstens 128 Punkte je Bereich verwenden.");
  EXPECT_TRUE(d.status_error);
  EXPECT_EQ(d.step, 3);
  EXPECT_EQ(d.form.label, "Projektachsen") << "a refusal keeps the form";
  // Both the plain spaces and the no-break space are trimmed, leaving "Keller".
  d.form.label = "  Keller\u00a0";  // a no-break space would not survive the point list
  d.form.note = "Maßband";
  act(Kind::create_area);
  ASSERT_EQ(d.draft.nodes.size(), 2u);
  EXPECT_EQ(d.draft.nodes[1].label, "Keller");
  // An area without a photo or scan source is bound to its note as plain text.
  EXPECT_EQ(d.draft.bindings[1], Binding{std::string("Maßband")});
  EXPECT_EQ(d.selected, 1u);
  EXPECT_EQ(d.step, 2);
  // An area without marks cannot be placed yet, which the status word reports with its warning
  // flag set.
  EXPECT_EQ(area_status_word(d, 1), (std::pair<std::string, bool>{"Ohne Lage", true}));

  act(Kind::add_mark);
  EXPECT_EQ(d.step, 4);
  EXPECT_TRUE(can_store_mark(d));
  // Mark codes are stored in upper case, so t01 becomes T01.
  d.form.code = "t01";
  d.form.point = {1, 2, 3};
  act(Kind::store_mark);
  ASSERT_EQ(d.draft.nodes[1].ties.size(), 1u);
  EXPECT_EQ(d.draft.nodes[1].ties[0].code, "T01");
  EXPECT_EQ(d.step, 2);
  act(Kind::add_mark);
  // Trimmed, this is T01 again. A code may occur once per area, so the second mark is refused and
  // the first one stays.
  d.form.code = "T01 ";
  d.form.point = {4, 5, 6};
  act(Kind::store_mark);
  EXPECT_EQ(d.status, "Keller · Je Marke genau eine gültige Nummer, Aufnahme und Koordinate verwenden.");
  EXPECT_EQ(d.draft.nodes[1].ties.size(), 1u);

  // The project axes get T01 and T02; only T02 is a candidate for the cellar, which holds T01.
  d.selected = 0;
  for (const char* code : {"t01", "T02"}) {
    act(Kind::add_mark);
    d.form.code = code;
    // Both codes have '0' as second character, so x is 0 for both. The third character gives y:
    // t01 lies at (0, 0, 0) and T02 at (0, 3, 0).
    d.form.point = {code[1] == '0' ? 0.0 : 1.0, code[2] == '2' ? 3.0 : 0.0, 0};
    act(Kind::store_mark);
  }
  d.selected = 1;
  // Candidates are marks of other areas whose code the selected area does not hold yet. They are
  // keyed by code, and each entry names the area it comes from, here 0.
  const auto candidates = mark_candidates(d);
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates.begin()->first, "T02");
  EXPECT_EQ(candidates.begin()->second.second, 0u);
  // While a mark is edited its own code no longer counts as taken, so T01 and T02 are both
  // offered.
  d.form = form_from_mark(d, 0);  // editing T01 itself offers the other T01
  EXPECT_EQ(mark_candidates(d).size(), 2u);
  EXPECT_EQ(d.form.number, 1u);
  EXPECT_TRUE(d.form.editing);

  // Asking only records the index to confirm; the mark goes with the separate remove action.
  act(Kind::ask_remove, 0);
  EXPECT_EQ(d.confirm, 0u);
  act(Kind::remove, 0);
  EXPECT_TRUE(d.draft.nodes[1].ties.empty());
  EXPECT_EQ(d.step, 2);
  // The step decides what the index means: in step 2 remove took out a mark, in step 1 the same
  // action takes out an area.
  d.step = 1;
  act(Kind::remove, 1);
  EXPECT_EQ(d.draft.nodes.size(), 1u);
  // The selected area was the removed one, so the selection falls back to the first.
  EXPECT_EQ(d.selected, 0u);
  EXPECT_EQ(d.step, 1);
}

TEST_F(Transitions, PhotoNumbersAndUsedSources) {
  PointSource photo{
      SourceKind::photo, Photo{std::string(64, 'e'), std::string(64, '1')}, false, "Bildfolge 1", {}, {}};
  // Tracks 3 and 7 leave gaps, so a form number may lie before, between or after existing tracks.
  photo.tracks[3] = {1, 2, 3};
  photo.tracks[7] = {4, 5, 6};
  d.sources = {photo};
  EXPECT_FALSE(source_in_use(d, 0));
  // The area is bound to the source's key. That shared key is how a source is recognised as in use
  // and how the selected area finds it.
  ASSERT_TRUE(add_transition_area(d.draft, "Fassade", photo.key, false));
  EXPECT_TRUE(source_in_use(d, 0));
  d.selected = 1;
  set_transition_form(d, {}, 4);
  ASSERT_EQ(selected_area_source(d), &d.sources[0]);
  // The form's number matches no track yet, so no point is taken and the mark cannot be stored.
  follow_photo_number(d.form, photo);
  EXPECT_FALSE(d.form.at);
  EXPECT_FALSE(can_store_mark(d));
  EXPECT_EQ(next_available_track(d.form, photo), 3u);
  // With an existing number the track's point is copied into the form, and form.at records which
  // number the point belongs to.
  d.form.number = 3;
  follow_photo_number(d.form, photo);
  EXPECT_EQ(d.form.at, 3u);
  EXPECT_EQ(d.form.point, (std::array<double, 3>{1, 2, 3}));
  EXPECT_TRUE(can_store_mark(d));
  // Without a new follow call form.at is still 3. Storing is blocked because the point belongs to
  // another number than the one shown.
  d.form.number = 5;  // a scan-like change of the number after a read
  EXPECT_FALSE(can_store_mark(d));
  // The search goes upwards from the current number: 5 leads to 7, and from 7 there is nothing
  // further.
  EXPECT_EQ(next_available_track(d.form, photo), 7u);
  d.form.number = 7;
  EXPECT_FALSE(next_available_track(d.form, photo));
}

TEST_F(Transitions, AdoptionThroughTheJobIsOneUndoableStep) {
  load_transition_draft(d, example_transition_atlas());
  set_transition_form(d, {}, 5);
  start_transition_job(d, editor, VerifyRequest{});
  ASSERT_TRUE(d.job);
  // The cancel flag serves as the running job's identity. A second start that replaced the job
  // would bring a different flag.
  const grundlage::CancelFlag record = d.job->result.cancel_flag();
  start_transition_job(d, editor, VerifyRequest{});  // a second press starts nothing
  EXPECT_EQ(d.job->result.cancel_flag(), record);
  EXPECT_TRUE(transition_dialog_has_changes(d));
  // True means the checked draft was written to the project as one undo step.
  ASSERT_TRUE(finish()) << d.status;
  EXPECT_EQ(editor.document.model.bridges, example_transition_atlas());
  ASSERT_TRUE(editor.project_view.status_notice);
  EXPECT_EQ(editor.project_view.status_notice->text, "Übergänge übernommen. Mit dem Projekt sichern.");
  EXPECT_EQ(editor.document.history.undo.size(), 1u);
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, false);
  // The plan had no transitions before the adoption, so undo leads back to an empty atlas rather
  // than to the dialog's starting draft.
  EXPECT_EQ(editor.document.model.bridges, Atlas{});
  journal::undo_redo_command(editor, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(editor.document.model.bridges, example_transition_atlas());
}

TEST_F(Transitions, JobRefusalsLeaveTheProject) {
  const projekt::Book before = editor.document.model;
  load_transition_draft(d, example_transition_atlas());
  start_transition_job(d, editor, VerifyRequest{});
  ASSERT_TRUE(d.job);
  // Cancelled before the result is polled, so the draft must not reach the project and the undo
  // stack stays empty.
  d.job->result.cancel();
  EXPECT_FALSE(finish());
  EXPECT_EQ(d.status, "Vorgang abgebrochen. Das Modell ist unverändert.");
  EXPECT_TRUE(d.status_error);
  EXPECT_EQ(editor.document.model.bridges, before.bridges);
  EXPECT_TRUE(editor.document.history.undo.empty());

  // A photo-bound draft rests on the photo series as they were at opening.
  Atlas bound = d.draft;
  // The area and its binding are added as a pair to keep the two lists equally long.
  bound.nodes.push_back(Station{"Fassade", true, {}});
  bound.bindings.push_back(Photo{std::string(64, 'e'), std::string(64, '1')});
  d.draft = bound;
  // The project's photo series now differ from those seen when the dialog opened, so a draft bound
  // to a photo is refused before a job starts.
  editor.document.model.images.push_back(std::make_shared<const bildserie::Selection>());
  start_transition_job(d, editor, VerifyRequest{});
  EXPECT_FALSE(d.job);
  EXPECT_EQ(d.status, "Die Aufnahmen haben sich geändert. Übergänge erneut öffnen.");
  d.draft = example_transition_atlas();
  start_transition_job(d, editor, VerifyRequest{});  // notes and examples do not rest on captures
  EXPECT_TRUE(d.job);
  EXPECT_TRUE(finish()) << "adopted";
  editor.document.model.images.clear();
  // The dialog is opened anew, so its record of the photo series matches the project again.
  d = open_transition_dialog(editor.document.model).value();

  // Without a project file there is no capture folder to read a scan row from.
  start_transition_job(d, editor, ReadRowRequest{PointSource{}, 2});
  EXPECT_FALSE(finish());
  EXPECT_EQ(d.status, "Das Projekt zuerst mit Aufnahmeordner speichern.");
}

// A failed read of a scan row stands in place of its button until the number or the step changes; a click
// on the reason reads again.
TEST_F(Transitions, FailedScanRowReadReplacesItsButton) {
  // A cancelled check sets the status line but must leave row_error empty, because that text
  // replaces the read button.
  start_transition_job(d, editor, VerifyRequest{});
  d.job->result.cancel();
  finish();
  EXPECT_TRUE(d.row_error.empty()) << "only a row read fills it";
  start_transition_job(d, editor, ReadRowRequest{PointSource{}, 2});
  EXPECT_FALSE(finish());
  const std::string why = "Das Projekt zuerst mit Aufnahmeordner speichern.";
  EXPECT_EQ(d.row_error, why);

  // The same binding is used for the area and as the source's key, so the selected area resolves
  // to this scan source and the form offers the row read.
  const Binding scan = Scan{std::string(64, 'a'), {}};
  d.draft.nodes.push_back(Station{"Keller", false, {}});
  d.draft.bindings.push_back(scan);
  d.sources.push_back(PointSource{SourceKind::scan, scan, false, "Keller.e57", {}, {}});
  d.selected = d.draft.nodes.size() - 1;
  plattform::testing::HeadlessWindow gui({900, 700}, "Marke", {860, 640});
  // Overwritten in every frame, so it holds the action returned by the last one drawn.
  InputAction action;
  auto frame = [&](const char* press) {
    gui.frame([&] {
      if (press) ImGui::ActivateItem(ImGui::GetID(press));
      action = draw_mark_input(d);
    });
  };
  // The label is passed twice because the activation is queued in one frame and takes effect in
  // the next. The action is therefore read after the second call.
  for (const char* label : {"###cell", "###cell"}) frame(label);
  EXPECT_EQ(action.kind, Kind::read_scan_row) << "the reason is clickable";
  // Setting the form again clears the reason, so the input draws its button instead.
  set_transition_form(d, {}, 4);
  EXPECT_TRUE(d.row_error.empty());
  // Uses up the activation still queued by the second call above and draws the button once before
  // it is pressed.
  frame(nullptr);
  for (const char* label : {"Zeile aus Scan lesen", "Zeile aus Scan lesen"}) frame(label);
  EXPECT_EQ(action.kind, Kind::read_scan_row) << "the button again";
}

TEST_F(Transitions, ReportJobPublishesThePackage) {
  const ortval::test_files::TempFolder folder_temp("uebergaenge_dialog_bericht");
  const std::filesystem::path folder = folder_temp.path();
  fs::create_directories(folder);
  load_transition_draft(d, example_transition_atlas());
  // A report changes nothing in the project, so finish() gives false even on success. The cleared
  // error flag and the status text show the outcome.
  start_transition_job(d, editor, ReportRequest{folder.string()});
  EXPECT_FALSE(finish());
  EXPECT_FALSE(d.status_error) << d.status;
  EXPECT_EQ(d.status, "Arbeitsbericht in " + (folder / "Aufnahmebereiche").string() + " gespeichert.");
  // The package goes into its own subfolder of the chosen folder; the status line names that
  // subfolder.
  EXPECT_TRUE(fs::exists(folder / "Aufnahmebereiche" / "Uebergaenge.txt"));
  EXPECT_TRUE(fs::exists(folder / "Aufnahmebereiche" / "Arbeitsstand.ply"));
  fs::remove_all(folder);
}

TEST(TransitionTour, StationsOpenTheExampleAndTakeOutTwoMarks) {
  app::EditorState editor;
  std::optional<TransitionDialog> slot;
  // The first station fills the empty slot with a dialog on the example; the second works on the
  // dialog already there.
  ASSERT_TRUE(run_transition_tour_station(slot, editor.document.model, '*'));
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->draft, example_transition_atlas());
  ASSERT_TRUE(run_transition_tour_station(slot, editor.document.model, '+'));
  // Area 2 loses two shared marks and with them its link to the facade. Area 3 is placed through
  // area 2, so both lose their reference to the project, as the status says.
  for (const Tie& t : slot->draft.nodes[2].ties) EXPECT_TRUE(t.code != "T03" && t.code != "T04") << t.code;
  EXPECT_EQ(slot->status,
            "Am Eingang fehlen zwei Passpunkte. Treppenhaus und Keller haben keinen Projektbezug.");
  EXPECT_TRUE(slot->status_error);
  EXPECT_EQ(slot->step, 0);
}

// The window in headless frames: buttons are pressed by keyboard activation of their id.
TEST_F(Transitions, WindowLoadsTheTourAndAsksBeforeDiscarding) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Aufmaß · Übergänge", {860, 640});
  TransitionHost host;
  TransitionWindowResult last;
  // The id is taken inside the window, since the window's seed is part of it. The activation
  // queued here acts in the next frame.
  auto frame = [&](const char* press = nullptr) {
    gui.frame([&] {
      if (press) ImGui::ActivateItem(ImGui::GetID(press));
      last = draw_transition_window(d, editor, host, 860);
    });
  };
  // Two frames make one click: the first queues it, the second carries it out and leaves its
  // result in last.
  auto click = [&](const char* label) {
    frame(label);
    frame();
  };
  // The window is drawn twice before any input, to show that it does not ask to be closed by
  // itself.
  frame();
  frame();
  EXPECT_FALSE(last.close);
  click("Rundgang laden");
  EXPECT_EQ(d.draft, example_transition_atlas());
  frame();  // the overview with plan and list
  click("Bereiche");
  EXPECT_EQ(d.step, 1);
  frame();
  // Every step draws, with the project axes and with a hand-measured area selected.
  for (std::size_t area : {0u, 1u})
    for (int step = 1; step <= 5; ++step) {
      // Two areas times five steps, each drawn for two frames, so the second draws on the state
      // the first one left.
      d.selected = area;
      set_transition_form(d, {}, step);
      frame();
      frame();
    }
  set_transition_form(d, {}, 1);
  // The loaded tour counts as a change, so leaving raises the question and does not close the
  // window.
  click("Zum Aufmaß");
  EXPECT_TRUE(d.discard_question);
  EXPECT_FALSE(last.close);
  frame();
  click("Weiter prüfen");  // the question goes, the draft stays
  EXPECT_FALSE(d.discard_question);
  EXPECT_FALSE(last.close);
  click("Zum Aufmaß");
  // The question must have been drawn before its button can be activated.
  frame();
  click("Entwurf verwerfen");
  EXPECT_TRUE(last.close);
}

}  // namespace

namespace {

TEST(TransitionWindow, OpensOnceAndNeverDuringAProposal) {
  ortval::app::EditorState editor;
  std::shared_ptr<TransitionDialog> slot;
  // An open proposal blocks the window, so the slot must stay empty and the reason goes to the
  // status line.
  editor.project_view.open_proposal.emplace();
  open_transitions_window(editor, slot);
  EXPECT_FALSE(slot);
  ASSERT_TRUE(editor.project_view.status_notice);
  EXPECT_EQ(editor.project_view.status_notice->text, "Den laufenden Entwurf zuerst prüfen.");
  EXPECT_EQ(editor.project_view.status_notice->kind, 0) << "a notice, not an error";
  editor.project_view.open_proposal.reset();
  open_transitions_window(editor, slot);
  ASSERT_TRUE(slot);
  // The address is compared because an equal-looking new dialog would still have lost the user's
  // draft.
  const TransitionDialog* first = slot.get();
  open_transitions_window(editor, slot);
  EXPECT_EQ(slot.get(), first);
}

}  // namespace
