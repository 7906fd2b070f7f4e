// Output behind the release of evidence: at once without capture originals, refused while the capture
// dialog is busy or the plan has no file, the gate without a current clean check, the snapshot that a
// change invalidates, the output panel's and the plan book's orders, and the release window's texts.
#include "ortval-plan/src/fenster/studio/freigabe/release.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufnahme;
using namespace ortval::studio;

// Gives a project with no capture originals and no plan file. Both matter: the release gate passes
// it without a check, and RefusalsParkNothing relies on the absent file to get its second refusal.
app::EditorState sample_editor() {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  return editor;
}

// One default-made Study in the media list is enough for the gate to ask for a check. The same
// kind of order that runs at once on sample_editor() is refused with it.
app::EditorState with_originals() {
  app::EditorState editor = sample_editor();
  editor.document.model.media.push_back(std::make_shared<const aufnahme::Study>());
  return editor;
}

TEST(EvidenceRelease, WithoutOriginalsTheOrderRunsAtOnce) {
  app::EditorState editor = sample_editor();
  aufnahme::CaptureDialogState dialog;
  std::optional<PendingOutput> parked;
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-freigabe");
  // The result has two levels: an error means refused, a value holding a text means the order has
  // run, and a value holding nothing means it was parked until a check ends. Hence one assertion
  // on done and one on *done.
  auto done = request_output(editor, dialog, parked, MeasureReport{dir.string()}, {});
  ASSERT_TRUE(done) << done.error().text;
  ASSERT_TRUE(*done);
  EXPECT_EQ(**done, "Gesichert in " + (dir / "Aufmass").string());
  EXPECT_TRUE(fs::is_regular_file(dir / "Aufmass" / "Messungen.csv"));
  EXPECT_FALSE(parked);
  // The dialog holds no check report here, so the gate passes only because the model has no
  // originals.
  EXPECT_TRUE(check_evidence_release(dialog, editor));
  fs::remove_all(dir);
}

TEST(EvidenceRelease, RefusalsParkNothing) {
  app::EditorState editor = with_originals();
  aufnahme::CaptureDialogState dialog;
  std::optional<PendingOutput> parked;
  // Each call below is refused before anything is written, so the folder need not exist.
  const OutputOrder order = MeasureReport{"/nirgends"};

  // The open flag alone counts as busy; no job has been started.
  dialog.open = true;
  EXPECT_EQ(request_output(editor, dialog, parked, order, {}).error().text,
            "Es läuft bereits eine Prüfung der Aufnahmen.");
  dialog.open = false;
  // No plan file, so no depot to check.
  EXPECT_EQ(request_output(editor, dialog, parked, order, {}).error().text,
            "Das Projekt zuerst als OPLAN speichern.");
  // A refusal leaves neither a waiting order nor a started job behind, so the next request begins
  // from a clean slate.
  EXPECT_FALSE(parked);
  EXPECT_FALSE(dialog.job);

  EXPECT_EQ(check_evidence_release(dialog, editor).error().text,
            "Originale vor der Freigabe über Aufmaß → Aufnahmen prüfen.");
  // The order checks the gate itself. Calling it directly, without going through request_output,
  // gets the same refusal.
  EXPECT_EQ(perform_output_order(order, dialog, editor).error().text,
            "Originale vor der Freigabe über Aufmaß → Aufnahmen prüfen.");
}

TEST(EvidenceRelease, CleanReportsLookAtTheOriginalsAgain) {
  aufnahme::DepotReport report;
  EXPECT_TRUE(evidence_report_clean(report, "/tmp/x.oplan"));
  // A result entry holds either the text of a finding or nothing. A single finding is enough to
  // make the report unclean.
  report.results["ab"] = "Original fehlt.";
  EXPECT_FALSE(evidence_report_clean(report, "/tmp/x.oplan"));
  // An entry without a finding does not yet pass: it also needs a recorded stamp, and the file in
  // the depot must still match that stamp when the report is asked.
  report.results["ab"] = std::nullopt;
  EXPECT_FALSE(evidence_report_clean(report, "/tmp/x.oplan"));  // no stamp recorded
  report.verified["ab"] = {1, 1};
  EXPECT_FALSE(evidence_report_clean(report, "/tmp/x.oplan"));  // the original is not there
}

TEST(EvidenceRelease, SnapshotFollowsPlanAndPanel) {
  app::EditorState editor = sample_editor();
  aufnahme::MeasureDialog workspace;
  workspace.editing = true;
  // The context points at the workspace, so later edits to it are seen without building a new
  // context.
  ReleaseContext context{&workspace, false, {}};
  const PendingOutput snapshot = snapshot_output_request(editor.document, MeasureReport{"/tmp"});
  EXPECT_TRUE(output_request_still_valid(snapshot, editor, context));
  workspace.observations.emplace_back();  // a pending change in the workspace
  EXPECT_FALSE(output_request_still_valid(snapshot, editor, context));
  // Takes the pending change back, so that the next refusal can come only from the moved item.
  workspace.observations.clear();
  // The move is made in a copy; the untouched editor is still needed for the control order below.
  // Shifting one coordinate by 0.1 already counts as a changed plan.
  app::EditorState moved = editor;
  moved.document.items.front().a.x += 0.1;
  EXPECT_FALSE(output_request_still_valid(snapshot, moved, context));
  const PendingOutput control = snapshot_output_request(editor.document, Control{});
  // Same plan, but this kind of order also needs its asking place open. An editing workspace does
  // not stand in for control_open.
  EXPECT_FALSE(output_request_still_valid(control, editor, context));
  context.control_open = true;
  EXPECT_TRUE(output_request_still_valid(control, editor, context));

  std::string reply;
  context.control_reply = [&](std::string text, bool) { reply = std::move(text); };
  // The order's type picks the receiver: Control answers through control_reply, while the measure
  // report below writes into the workspace message.
  deliver_output_result(control.order, editor, context, "Kontrollbericht in /tmp", false);
  EXPECT_EQ(reply, "Kontrollbericht in /tmp");
  deliver_output_result(snapshot.order, editor, context, "Gesichert in /tmp/Aufmass", false);
  EXPECT_EQ(workspace.message, "Gesichert in /tmp/Aufmass");
}

// Counts regular files at every depth; a folder adds 0 because is_regular_file() is added as a
// number. Two files beside a subfolder with one more give 1 + 1 + 0 + 1 = 3. It supplies the count
// expected in the package message.
std::size_t files_below(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) n += entry.is_regular_file();
  return n;
}

// The output panel's and the plan book's orders on a project without capture originals.
struct OutputOrders : ::testing::Test {
  app::EditorState editor;
  aufnahme::CaptureDialogState dialog;
  std::optional<PendingOutput> parked;
  ausgabe::ui::OutputOrder panel;
  ausgabe::PlanBookWorkspace book;
  fs::path dir = ortval::test_files::make_temp_folder("ortval-freigabe-ausgabe");
  void SetUp() override {
    auto f = fixtures::house_of(2, 0);
    // The meta is reset before the install so that the installed project and the plan book made
    // from it both start from default values.
    f.model.meta = ausgabe::Meta{};
    app::install_project(editor, f.working, f.model, "Test");
    book.sheets = blatt::new_plan_book(editor.document.model);
    // Two equal copies: the book starts with no difference between its sheets and the state it was
    // opened with.
    book.original = book.sheets;
    // Starts each test with an existing but empty folder, which the is_empty check in
    // RefusalsWriteNothing depends on.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Built anew for each call, but it points at the fixture's own panel and book. A test can
  // therefore change either one and pass context() again to have the change seen.
  ReleaseContext context() {
    ReleaseContext c;
    c.output_panel = &panel;
    c.issue_preparation = &book;
    return c;
  }
  // Exports from the current items, model and sheets and puts the result into book.held. An issue
  // attempt empties held, whether it succeeds or is refused, so another attempt needs another
  // call.
  void prepare() {
    auto p = planbuch::export_revision_package(editor.document.items, editor.document.model, book.sheets);
    ASSERT_TRUE(p) << p.error().text;
    book.held = std::move(*p);
  }
  // Folds the two-level result into one text: the refusal, or the message of the finished order.
  // It also checks that nothing is parked, which holds for these projects because they have no
  // originals to wait for.
  std::string ask(OutputOrder order) {
    auto r = request_output(editor, dialog, parked, std::move(order), {}, context());
    EXPECT_FALSE(parked);
    if (!r) return r.error().text;
    EXPECT_TRUE(*r);
    return r->value_or("");
  }
};

TEST_F(OutputOrders, RunAtOnceWithoutOriginals) {
  // The draft starts as a copy of the plan's meta, so the revision is the one value that differs.
  // Adopting it writes it to the model and closes the draft, which the package order below
  // requires.
  panel.draft = editor.document.model.meta;
  panel.draft->revision = "B";
  EXPECT_EQ(ask(AdoptPlan{}), "Planstand übernommen. Strg+S sichert die Zeichnung.");
  EXPECT_EQ(editor.document.model.meta.revision, "B");
  EXPECT_FALSE(panel.draft);

  // Computed after the adoption, because the package folder is named from the meta the plan holds
  // by then.
  const fs::path package = dir / ausgabe::plan_base_name(editor.document.model.meta);
  const std::string saved = ask(Package{dir.string()});
  ASSERT_TRUE(fs::is_directory(package)) << saved;
  // The number in the message is compared with the files found on disk, so a count that leaves out
  // files in subfolders would fail here.
  EXPECT_EQ(saved, std::to_string(files_below(package)) + " Dateien gespeichert   ·   " + package.string());
  EXPECT_EQ(panel.last_package_folder, package.string());

  const fs::path issues = dir / "Ausgaben";
  fs::create_directories(issues);
  // Prepared only now, so that the export takes the adopted meta.
  prepare();
  const std::string released = ask(IssuePrepared{issues.string()});
  EXPECT_TRUE(released.starts_with("Gespeichert und geprüft · " + issues.string())) << released;
  // A successful issue uses up the prepared state, adds one log entry to the model and brings both
  // copies in the book up to the model's sheets. The book is left without an open difference.
  EXPECT_FALSE(book.held);
  ASSERT_EQ(editor.document.model.sheets.log.size(), 1u);
  EXPECT_EQ(book.sheets, editor.document.model.sheets);
  EXPECT_EQ(book.original, editor.document.model.sheets);
}

TEST_F(OutputOrders, RefusalsWriteNothing) {
  struct Case {
    const char* what;
    std::function<void(OutputOrders&)> arrange;
    OutputOrder order;
    std::string message;
  };
  const std::string draft_open = "Bitte zuerst den Entwurf übernehmen oder verwerfen.";
  // The third case's date has the right shape but a 13th month, so the check must go beyond the
  // pattern. In the last case nothing has called prepare(), so book.held is empty.
  const Case cases[] = {
      {"package beside an open draft",
       [](OutputOrders& t) { t.panel.draft = t.editor.document.model.meta; },
       Package{dir.string()},
       draft_open},
      {"package while the assistant's order runs",
       [](OutputOrders& t) { t.panel.running_order = true; },
       Package{dir.string()},
       draft_open},
      {"package of invalid data",
       [](OutputOrders& t) { t.editor.document.model.meta.date = "2026-13-01"; },
       Package{dir.string()},
       "Ein gültiges Datum als JJJJ-MM-TT eingeben."},
      {"adoption without a draft", [](OutputOrders&) {}, AdoptPlan{}, "Kein neuer Stand."},
      {"issue without a prepared state",
       [](OutputOrders&) {},
       IssuePrepared{dir.string()},
       "Bitte den Ausgabestand erneut vorbereiten."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case arranged. A running_order left over from the second case, for
    // instance, could answer the third with the draft text instead of the date text.
    panel = {};
    // Saved before arrange() and put back at the end of the pass, so the invalid date does not
    // reach the cases after it.
    const ausgabe::Meta meta = editor.document.model.meta;
    c.arrange(*this);
    // Cloned after arrange(), so the comparison shows what the order changed and not what the case
    // set up.
    const projekt::Book before = gebaeude::clone_model(editor.document.model);
    EXPECT_EQ(ask(c.order), c.message);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(gebaeude::models_equal(editor.document.model, before));
    editor.document.model.meta = meta;
  }
}

TEST_F(OutputOrders, SnapshotFollowsThePanelAndThePlanBook) {
  panel.draft = editor.document.model.meta;
  panel.draft->revision = "B";
  panel.order_text = "Index B";
  const PendingOutput adopt = snapshot_output_request(editor.document, AdoptPlan{}, context());
  EXPECT_TRUE(output_request_still_valid(adopt, editor, context()));
  // Each change alone must make the adoption stale. "B " with a trailing space is among them: the
  // draft is compared as typed, without trimming.
  const std::function<void(OutputOrders&)> changes[] = {
      [](OutputOrders& t) { t.panel.order_text = "Index C"; },
      [](OutputOrders& t) { t.panel.draft->revision = "C"; },
      [](OutputOrders& t) { t.panel.draft->revision = "B "; },
      [](OutputOrders& t) { t.panel.draft->scale = 100; },
      [](OutputOrders& t) { t.panel.draft.reset(); },
      [](OutputOrders& t) { t.panel.suggestion = t.editor.document.model.meta; },
      [](OutputOrders& t) { t.panel.running_order = true; },
  };
  for (const auto& change : changes) {
    // Puts the panel back after each change, so that every one is tried singly against the same
    // snapshot.
    const ausgabe::ui::OutputOrder kept = panel;
    change(*this);
    EXPECT_FALSE(output_request_still_valid(adopt, editor, context()));
    panel = kept;
  }
  ReleaseContext busy = context();
  busy.output_worker_busy = true;
  EXPECT_FALSE(output_request_still_valid(adopt, editor, busy));
  // An empty context has no output panel, so the place that asked is gone and the order may not
  // run.
  EXPECT_FALSE(output_request_still_valid(adopt, editor, ReleaseContext{}));  // the panel closed

  // Taking a snapshot succeeds even when the order could not run. Readiness is judged at each
  // validity call: this same snapshot is refused while the draft is open and accepted once it is
  // reset.
  const PendingOutput package = snapshot_output_request(editor.document, Package{dir.string()}, context());
  EXPECT_FALSE(output_request_still_valid(package, editor, context()));  // a draft is open
  panel.draft.reset();
  EXPECT_TRUE(output_request_still_valid(package, editor, context()));
  EXPECT_TRUE(check_package_ready(editor.document, context()));

  const PendingOutput issue =
      snapshot_output_request(editor.document, IssuePrepared{dir.string()}, context());
  // Nothing is prepared yet. The snapshot was taken before prepare() and still becomes valid after
  // it, so what counts is that the book holds a prepared state at the time of asking.
  EXPECT_FALSE(output_request_still_valid(issue, editor, context()));
  prepare();
  EXPECT_TRUE(output_request_still_valid(issue, editor, context()));
  EXPECT_FALSE(output_request_still_valid(issue, editor, ReleaseContext{}));  // the plan book closed
}

TEST_F(OutputOrders, ResultsReachThePlaceThatAsked) {
  // An old text, to show that a failure replaces it and a success clears it.
  panel.panel_message = "alt";
  deliver_output_result(AdoptPlan{}, editor, context(), "Keine Änderung.", true);
  EXPECT_EQ(panel.panel_message, "Keine Änderung.");
  ASSERT_TRUE(editor.project_view.status_notice);
  EXPECT_EQ(editor.project_view.status_notice->text, "Keine Änderung.");
  // The last argument marks a failure: true gives the status notice a kind other than 0, false
  // gives 0. A failure is also shown in the panel, whereas a saved package is reported in the
  // status notice alone.
  EXPECT_NE(editor.project_view.status_notice->kind, 0);
  deliver_output_result(Package{}, editor, context(), "12 Dateien gespeichert   ·   /x", false);
  EXPECT_TRUE(panel.panel_message.empty());
  EXPECT_EQ(editor.project_view.status_notice->text, "12 Dateien gespeichert   ·   /x");
  EXPECT_EQ(editor.project_view.status_notice->kind, 0);
  deliver_output_result(
      IssuePrepared{}, editor, context(), "Bitte den Ausgabestand erneut vorbereiten.", true);
  EXPECT_EQ(book.status, "Bitte den Ausgabestand erneut vorbereiten.");
}

// A plan with one capture imported from the independent writer and checked.
class ReleaseWithCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir =
        ortval::test_files::make_temp_folder(std::string("ortval-freigabe-aufnahme-") +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    editor.document.items = beispiel::build_example_plan();
    // Makes the plan equal to its saved state.
    editor.document.saved_items = editor.document.items;
    // Without a current file the order would be refused before any check. The path also decides
    // where the originals lie: the tests find them in "Haus.oplan.Daten" beside it.
    editor.document.current_file = app::CurrentFile{(dir / "Haus.oplan").string(), "Haus", {}};
    // Begins with the three bytes that open a JPEG. The space after the last \xFF ends the hex
    // escape. The stream is a temporary, so the file is closed before the writer program reads it.
    std::ofstream(dir / "IMG_1.jpg", std::ios::binary) << "\xFF\xD8\xFF Küche Nordwand";
    const std::string file = (dir / "Haus.oaufnahme").string();
    // The single quotes keep the password, which contains a space, as one shell argument. It must
    // equal dialog.password below, or the capture will not open.
    const std::string cmd = "/usr/bin/python3 '" CAPTURE_WRITER "' '" + file +
                            "' 'Kellerfenster-Süd 2024' '" + (dir / "IMG_1.jpg").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    dialog.pending_file = file;
    dialog.password = "Kellerfenster-Süd 2024";
    aufnahme::start_capture_open(dialog, host);
    // The dialog has one job slot, so opening must be finished before the transfer starts.
    finish();
    aufnahme::start_capture_transfer(dialog, editor.document, host);
    finish();
    ASSERT_EQ(editor.document.model.media.size(), 1u);
    // The transfer leaves a current report behind. OrderWaitsForAFreshCheck needs it, to show that
    // a new request drops even a current one.
    ASSERT_NE(aufnahme::stored_report_if_current(dialog, editor), nullptr);
    workspace.editing = true;
  }
  void TearDown() override { fs::remove_all(dir); }
  // Does by hand what editor frames do: take_finished() collects finished work, then polling hands
  // it to the dialog and clears the job. Without both, the loop would not end.
  void finish() {
    while (dialog.job) {
      grundlage::job_runner().take_finished();
      (void)aufnahme::poll_capture_job(dialog, editor, host);
      std::this_thread::yield();
    }
  }
  // Frames of the editor while the order waits.
  void drive() {
    // Runs until the parked order is gone, whether carried out or refused. The check is not polled
    // here because drive_output_release takes it forward itself; the final false means that nobody
    // cancels.
    while (parked) {
      grundlage::job_runner().take_finished();
      drive_output_release(editor, dialog, parked, context, host, false);
      std::this_thread::yield();
    }
  }

  fs::path dir;
  app::EditorState editor;
  aufnahme::CaptureDialogState dialog;
  aufnahme::DialogHost host;
  std::optional<PendingOutput> parked;
  aufnahme::MeasureDialog workspace;
  ReleaseContext context{&workspace, false, {}};
};

TEST_F(ReleaseWithCapture, OrderWaitsForAFreshCheck) {
  auto asked = request_output(editor, dialog, parked, MeasureReport{dir.string()}, host);
  ASSERT_TRUE(asked) << asked.error().text;
  EXPECT_FALSE(*asked);  // parked
  ASSERT_TRUE(parked);
  EXPECT_TRUE(dialog.open);
  EXPECT_FALSE(dialog.check_report);  // the earlier report is dropped
  // A second request meets the open dialog and is refused; the first stays parked and is the one
  // drive() completes.
  EXPECT_EQ(request_output(editor, dialog, parked, MeasureReport{dir.string()}, host).error().text,
            "Es läuft bereits eine Prüfung der Aufnahmen.");
  drive();
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(workspace.message, "Gesichert in " + (dir / "Aufmass").string());
  EXPECT_TRUE(fs::is_regular_file(dir / "Aufmass" / "Messungen.csv"));
}

TEST_F(ReleaseWithCapture, FieldBookReportFromTheWorkspace) {
  workspace.observations.emplace_back();
  // Equal copies mean no pending change, so the report is offered. This compares the workspace
  // with itself only; the request further down also compares it with the project and refuses the
  // extra observation.
  workspace.observations_at_open = workspace.observations;
  EXPECT_TRUE(field_book_report_enabled(workspace));
  workspace.form.evidence = "geändert";  // a pending change in the form
  EXPECT_FALSE(field_book_report_enabled(workspace));
  workspace.form = workspace.form_at_open;
  // The working copy no longer matches the project's field book.
  request_field_book_report(workspace, editor, dialog, parked, dir.string(), host);
  EXPECT_EQ(workspace.message, "Das Feldbuch hat sich geändert. Bitte erneut öffnen.");
  EXPECT_FALSE(parked);
  // Taking both copies from the project removes the mismatch, so the same request is now parked
  // and clears the earlier refusal text.
  workspace.observations = editor.document.model.survey.observations;
  workspace.observations_at_open = workspace.observations;
  request_field_book_report(workspace, editor, dialog, parked, dir.string(), host);
  EXPECT_TRUE(workspace.message.empty());  // parked until the check ends
  ASSERT_TRUE(parked);
  drive();
  EXPECT_EQ(workspace.message, "Gesichert in " + (dir / "Aufmass").string());
}

TEST_F(ReleaseWithCapture, PlanChangedWhileCheckingOrOriginalTouched) {
  ASSERT_TRUE(request_output(editor, dialog, parked, MeasureReport{dir.string()}, host));
  // The move comes after the snapshot was parked. The check still runs to its end, but the order
  // is then refused and no "Aufmass" folder is created.
  editor.document.items.front().a.x += 0.5;
  drive();
  EXPECT_EQ(workspace.message, "Der Plan oder der Auftrag hat sich geändert. Bitte erneut prüfen.");
  EXPECT_FALSE(fs::exists(dir / "Aufmass"));

  // A clean check, then the original touched: every output is blocked until the next check.
  ASSERT_TRUE(check_evidence_release(dialog, editor));
  for (const auto& entry : fs::recursive_directory_iterator(dir / "Haus.oplan.Daten"))
    if (entry.is_regular_file())
      fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) + std::chrono::seconds(5));
  // Only the modification time moved, by five seconds; the bytes are the same. The gate compares
  // the recorded stamp with the file at the moment of output, so the earlier clean report no
  // longer helps.
  EXPECT_EQ(
      perform_output_order(MeasureReport{dir.string()}, dialog, editor).error().text,
      "Beleg fehlt oder wurde verändert. Belege vor der Freigabe unter Aufmaß → Aufnahmen erneut prüfen.");
}

TEST_F(ReleaseWithCapture, PlanBookIssueWaitsForTheCheckAndAChangedOriginalBlocksAndUsesItUp) {
  editor.document.model.meta = ausgabe::Meta{};
  ausgabe::PlanBookWorkspace book;
  book.sheets = blatt::new_plan_book(editor.document.model);
  book.original = book.sheets;
  // drive() passes the fixture's context, so the book has to be entered there to receive the
  // result.
  context.issue_preparation = &book;
  const auto prepare = [&] {
    auto p = planbuch::export_revision_package(editor.document.items, editor.document.model, book.sheets);
    ASSERT_TRUE(p) << p.error().text;
    book.held = std::move(*p);
  };
  const fs::path issues = dir / "Ausgaben";
  fs::create_directories(issues);
  prepare();

  // The gate alone, without a current check: nothing written, and the attempt uses the prepared issue up.
  dialog.check_report.reset();
  EXPECT_EQ(perform_output_order(IssuePrepared{issues.string()}, dialog, editor, context).error().text,
            "Originale vor der Freigabe über Aufmaß → Aufnahmen prüfen.");
  EXPECT_FALSE(book.held);
  EXPECT_TRUE(fs::is_empty(issues));

  // The refused attempt emptied held, so the issue must be prepared again before it can be
  // requested.
  prepare();
  auto asked = request_output(editor, dialog, parked, IssuePrepared{issues.string()}, host, context);
  ASSERT_TRUE(asked) << asked.error().text;
  ASSERT_TRUE(parked);
  EXPECT_TRUE(std::holds_alternative<IssuePrepared>(parked->order));
  drive();
  EXPECT_TRUE(book.status.starts_with("Gespeichert und geprüft · " + issues.string())) << book.status;
  EXPECT_FALSE(book.held);
  ASSERT_EQ(editor.document.model.sheets.log.size(), 1u);

  // An original changed in the depot: the fresh check finds it and the issue is refused.
  book.sheets.pages[0].index = "Z";
  prepare();
  // Overwrites the contents after the package was prepared, so preparing succeeds and it is the
  // check that finds the change.
  for (const auto& entry : fs::recursive_directory_iterator(dir / "Haus.oplan.Daten"))
    if (entry.is_regular_file()) std::ofstream(entry.path(), std::ios::binary) << "verändert";
  ASSERT_TRUE(request_output(editor, dialog, parked, IssuePrepared{issues.string()}, host, context));
  drive();
  EXPECT_EQ(
      book.status,
      "Beleg fehlt oder wurde verändert. Belege vor der Freigabe unter Aufmaß → Aufnahmen erneut prüfen.");
  EXPECT_FALSE(book.held);
  // Counts only direct entries: the one left by the first issue. The refused second issue adds
  // neither a folder nor a log entry, yet its prepared state is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(issues), fs::directory_iterator()), 1);
  EXPECT_EQ(editor.document.model.sheets.log.size(), 1u);
}

// Escape on the release window cancels the check as its "Abbrechen" does; the order is then refused with the
// check's cancellation text and the window closes.
TEST(EvidenceRelease, EscapeOrAbbrechenOnTheReleaseWindowCancelsTheCheck) {
  for (const bool by_button : {false, true}) {
    SCOPED_TRACE(by_button ? "Abbrechen" : "Escape");
    plattform::testing::HeadlessWindow gui({1300, 900});
    app::EditorState editor = sample_editor();
    aufnahme::CaptureDialogState dialog;
    // Set by hand because the job is started directly here and not through request_output.
    dialog.open = true;
    // A check that goes on until it is cancelled.
    aufnahme::start_capture_job(
        dialog, {}, "Belege im Projektordner prüfen", [](const grundlage::CancelFlag& cancel) {
          // check_cancelled() gives a value while the work may go on and an error once it is
          // cancelled, so the loop ends only through the cancel. The error's text becomes the
          // job's result.
          while (grundlage::check_cancelled(cancel))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return aufnahme::CaptureJobResult(
              grundlage::Message{grundlage::check_cancelled(cancel).error().text});
        });
    ASSERT_TRUE(dialog.job);
    std::optional<PendingOutput> parked =
        snapshot_output_request(editor.document, MeasureReport{"/nirgends"});
    aufnahme::MeasureDialog workspace;
    workspace.editing = true;
    const ReleaseContext context{&workspace, false, {}};
    // One editor frame: collect finished work, draw the window, pass its cancel answer on, and
    // close the window in the frame in which the order ends. After that parked is empty and there
    // is no order left to draw.
    const auto frame = [&] {
      grundlage::job_runner().take_finished();
      gui.bare([&] {
        if (!parked) return;
        const bool cancel = show_release_window(parked->order, dialog);
        drive_output_release(editor, dialog, parked, context, {}, cancel);
        if (!parked) close_release_window();
      });
    };
    frame();
    frame();
    ASSERT_TRUE(parked);
    // With this flag ImGui tests for any open popup and does not compare the name. The same call
    // at the end therefore demands that no popup is left open.
    EXPECT_TRUE(ImGui::IsPopupOpen("Belege vor der Ausgabe", ImGuiPopupFlags_AnyPopupId));
    if (by_button) {
      const ImGuiWindow* window = gui.named("Belege vor der Ausgabe");
      ASSERT_NE(window, nullptr);
      // The ID is the label hashed with the window's ID as seed, so it matches a button placed
      // directly in the window, outside any pushed ID scope.
      gui.activate(ImHashStr("Abbrechen", 0, window->ID));
      frame();
    } else {
      // Held for one frame and then released, so the window sees a single key press.
      gui.hold_key(ImGuiKey_Escape);
      frame();
      gui.hold_key(ImGuiKey_Escape, false);
    }
    // The worker notices the cancel on its own thread, so the order may end some frames later. The
    // limit of 5000 rounds, each at least 1 ms, lets the test fail after five seconds or more
    // instead of hanging.
    for (int n = 0; parked && n < 5000; ++n) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(parked);
    frame();
    EXPECT_EQ(workspace.message, "Vorgang abgebrochen. Das Modell ist unverändert.");
    EXPECT_FALSE(dialog.open);
    EXPECT_FALSE(ImGui::IsPopupOpen("Belege vor der Ausgabe", ImGuiPopupFlags_AnyPopupId));
  }
}

}  // namespace
