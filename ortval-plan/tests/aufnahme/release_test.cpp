// Output behind the release of evidence: at once without capture originals, refused while the capture
// dialog is busy or the plan has no file, the gate without a current clean check, the snapshot that a
// change invalidates, and the release window's texts.
#include "ortval-plan/src/aufnahme_dialog_freigabe/release.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/beispiel/example_plan.hpp"
#include "ortval-plan/src/wohnhaus/sample_house.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufnahme;

// Follows an output order from the request to its result. Without originals request_output carries
// the order out at once; with originals it parks the order in `parked` and starts a check, and
// drive_output_release is then called frame by frame until the order is carried out or dropped.
// The result text goes to the workspace for a measure report and to the control reply for a
// control order. The plain tests use the sample house with no plan file, while the fixture imports
// a real capture so that there are originals to check.
app::EditorState sample_editor() {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  return editor;
}

// An empty Study is enough: one entry in media makes the release ask for a check. No file stands
// behind it and the editor has no plan path.
app::EditorState with_originals() {
  app::EditorState editor = sample_editor();
  editor.model.media.push_back(std::make_shared<const Study>());
  return editor;
}

TEST(EvidenceRelease, WithoutOriginalsTheOrderRunsAtOnce) {
  app::EditorState editor = sample_editor();
  CaptureDialogState dialog;
  std::optional<PendingOutput> parked;
  const fs::path dir = fs::temp_directory_path() / ("ortval-freigabe-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The answer has two layers: the outer result says whether the order was accepted, the inner
  // optional holds the text if it was carried out at once and is empty if it was parked.
  auto done = request_output(editor, dialog, parked, MeasureReportOrder{dir.string()}, {});
  ASSERT_TRUE(done) << done.error().text;
  ASSERT_TRUE(*done);
  EXPECT_EQ(**done, "Gesichert in " + (dir / "Aufmass").string());
  EXPECT_TRUE(fs::is_regular_file(dir / "Aufmass" / "Messungen.csv"));
  EXPECT_FALSE(parked);
  // With no originals there is nothing to check, so the release is granted without a report.
  EXPECT_TRUE(check_evidence_release(dialog, editor));
  fs::remove_all(dir);
}

TEST(EvidenceRelease, RefusalsParkNothing) {
  app::EditorState editor = with_originals();
  CaptureDialogState dialog;
  std::optional<PendingOutput> parked;
  const OutputOrder order = MeasureReportOrder{"/nirgends"};

  // The open flag alone counts as busy, even with no job running.
  dialog.open = true;
  EXPECT_EQ(request_output(editor, dialog, parked, order, {}).error().text,
            "Es läuft bereits eine Prüfung der Aufnahmen.");
  dialog.open = false;
  // No plan file, so no depot to check.
  EXPECT_EQ(request_output(editor, dialog, parked, order, {}).error().text, "Das Projekt zuerst als OPLAN speichern.");
  // After both refusals there is neither a parked order nor a job, so nothing is left for a later
  // frame to pick up.
  EXPECT_FALSE(parked);
  EXPECT_FALSE(dialog.job);

  EXPECT_EQ(check_evidence_release(dialog, editor).error().text,
            "Originale vor der Freigabe über Aufmaß → Aufnahmen prüfen.");
  // Carrying out an order passes the same gate as the release check, so a direct call without a
  // report is refused with the same text.
  EXPECT_EQ(perform_output_order(order, dialog, editor).error().text,
            "Originale vor der Freigabe über Aufmaß → Aufnahmen prüfen.");
}

TEST(EvidenceRelease, CleanReportsLookAtTheOriginalsAgain) {
  DepotReport report;
  // With no results at all the report counts as clean. The steps below each add one condition: no
  // fault text, a recorded stamp, and an original that is still in place.
  EXPECT_TRUE(evidence_report_clean(report, "/tmp/x.oplan"));
  report.results["ab"] = "Original fehlt.";
  EXPECT_FALSE(evidence_report_clean(report, "/tmp/x.oplan"));
  // An entry without a text means that no fault was found for this original.
  report.results["ab"] = std::nullopt;
  EXPECT_FALSE(evidence_report_clean(report, "/tmp/x.oplan"));  // no stamp recorded
  report.verified["ab"] = {1, 1};
  EXPECT_FALSE(evidence_report_clean(report, "/tmp/x.oplan"));  // the original is not there
}

TEST(EvidenceRelease, SnapshotFollowsPlanAndPanel) {
  app::EditorState editor = sample_editor();
  aufmass::MeasureDialog workspace;
  workspace.editing = true;
  // The context holds a pointer, so later changes to the workspace are seen through it and the
  // workspace must outlive it.
  ReleaseContext context{&workspace, false, {}};
  const PendingOutput snapshot = snapshot_output_request(editor, MeasureReportOrder{"/tmp"});
  EXPECT_TRUE(output_request_still_valid(snapshot, editor, context));
  workspace.observations.emplace_back();  // a pending change in the workspace
  EXPECT_FALSE(output_request_still_valid(snapshot, editor, context));
  // Brings the workspace back to the state of the snapshot, so the next refusal is due to the
  // moved plan alone.
  workspace.observations.clear();
  app::EditorState moved = editor;
  moved.items.front().a.x += 0.1;
  EXPECT_FALSE(output_request_still_valid(snapshot, moved, context));
  const PendingOutput control = snapshot_output_request(editor, ControlOrder{});
  // A control order depends on the control window: with control_open false it is no longer valid,
  // though plan and workspace are unchanged.
  EXPECT_FALSE(output_request_still_valid(control, editor, context));
  context.control_open = true;
  EXPECT_TRUE(output_request_still_valid(control, editor, context));

  std::string reply;
  // The lambda writes to the local reply by reference, so it may be called only within this test.
  context.control_reply = [&](std::string text, bool) { reply = std::move(text); };
  deliver_output_result(control.order, context, "Kontrollbericht in /tmp", false);
  EXPECT_EQ(reply, "Kontrollbericht in /tmp");
  // The type of the order decides the receiver: this text lands in the workspace, and the control
  // reply is not used for it.
  deliver_output_result(snapshot.order, context, "Gesichert in /tmp/Aufmass", false);
  EXPECT_EQ(workspace.message, "Gesichert in /tmp/Aufmass");
}

// A plan with one capture imported from the independent writer and checked.
class ReleaseWithCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep the folders apart, both between the tests of this
    // fixture and between runs at the same time.
    dir = fs::temp_directory_path() / ("ortval-freigabe-aufnahme-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    editor.items = beispiel::build_example_plan();
    editor.saved_items = editor.items;
    editor.current_file = app::CurrentFile{(dir / "Haus.oplan").string(), "Haus", {}};
    std::ofstream(dir / "IMG_1.jpg", std::ios::binary) << "\xFF\xD8\xFF Küche Nordwand";
    const std::string file = (dir / "Haus.oaufnahme").string();
    const std::string cmd = "/usr/bin/python3 '" CAPTURE_WRITER "' '" + file + "' 'Kellerfenster-Süd 2024' '" +
                            (dir / "IMG_1.jpg").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // File and password have to be set before the opening starts. The opening must be finished
    // before the transfer, which takes over the opened capture, so finish() stands after each
    // start.
    dialog.pending_file = file;
    dialog.password = "Kellerfenster-Süd 2024";
    start_capture_open(dialog, host);
    finish();
    start_capture_transfer(dialog, editor, host);
    finish();
    ASSERT_EQ(editor.model.media.size(), 1u);
    // The transfer already leaves a current report; the first test relies on this when it shows
    // that a request drops it.
    ASSERT_NE(stored_report_if_current(dialog, editor), nullptr);
    workspace.editing = true;
  }
  void TearDown() override { fs::remove_all(dir); }
  // Polls the job on this thread, as the editor does once per frame, until the dialog has none
  // left. Yielding lets other threads run in between.
  void finish() {
    while (dialog.job) {
      (void)poll_capture_job(dialog, editor, host);
      std::this_thread::yield();
    }
  }
  // Frames of the editor while the order waits.
  void drive() {
    // The order leaves `parked` whether it was carried out or dropped, so the tests look at the
    // message afterwards to tell the two apart.
    while (parked) {
      drive_output_release(editor, dialog, parked, context, host, false);
      std::this_thread::yield();
    }
  }

  fs::path dir;
  app::EditorState editor;
  CaptureDialogState dialog;
  DialogHost host;
  std::optional<PendingOutput> parked;
  aufmass::MeasureDialog workspace;
  ReleaseContext context{&workspace, false, {}};
};

TEST_F(ReleaseWithCapture, OrderWaitsForAFreshCheck) {
  auto asked = request_output(editor, dialog, parked, MeasureReportOrder{dir.string()}, host);
  ASSERT_TRUE(asked) << asked.error().text;
  EXPECT_FALSE(*asked);  // parked
  ASSERT_TRUE(parked);
  EXPECT_TRUE(dialog.open);
  EXPECT_FALSE(dialog.check_report);  // the earlier report is dropped
  // While one order waits, a second is refused and does not replace it.
  EXPECT_EQ(request_output(editor, dialog, parked, MeasureReportOrder{dir.string()}, host).error().text,
            "Es läuft bereits eine Prüfung der Aufnahmen.");
  drive();
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(workspace.message, "Gesichert in " + (dir / "Aufmass").string());
  EXPECT_TRUE(fs::is_regular_file(dir / "Aufmass" / "Messungen.csv"));
}

TEST_F(ReleaseWithCapture, FieldBookReportFromTheWorkspace) {
  workspace.observations.emplace_back();
  // Pending changes are found by comparing with the state at opening, so both lists have to be
  // equal for the report to be offered.
  workspace.observations_at_open = workspace.observations;
  EXPECT_TRUE(field_book_report_enabled(workspace));
  workspace.form.evidence = "geändert";  // a pending change in the form
  EXPECT_FALSE(field_book_report_enabled(workspace));
  // Putting the form back to its opening state removes the pending change, and the next refusal
  // concerns only the field book.
  workspace.form = workspace.form_at_open;
  // The working copy no longer matches the project's field book.
  request_field_book_report(workspace, editor, dialog, parked, dir.string(), host);
  EXPECT_EQ(workspace.message, "Das Feldbuch hat sich geändert. Bitte erneut öffnen.");
  EXPECT_FALSE(parked);
  workspace.observations = editor.model.survey.observations;
  workspace.observations_at_open = workspace.observations;
  request_field_book_report(workspace, editor, dialog, parked, dir.string(), host);
  // An accepted request also clears the message of the refusal before it.
  EXPECT_TRUE(workspace.message.empty());  // parked until the check ends
  ASSERT_TRUE(parked);
  drive();
  EXPECT_EQ(workspace.message, "Gesichert in " + (dir / "Aufmass").string());
}

TEST_F(ReleaseWithCapture, PlanChangedWhileCheckingOrOriginalTouched) {
  ASSERT_TRUE(request_output(editor, dialog, parked, MeasureReportOrder{dir.string()}, host));
  // The plan moves after the order was parked, so the check runs to its end but the order is
  // dropped and no folder is written.
  editor.items.front().a.x += 0.5;
  drive();
  EXPECT_EQ(workspace.message, "Der Plan oder der Auftrag hat sich geändert. Bitte erneut prüfen.");
  EXPECT_FALSE(fs::exists(dir / "Aufmass"));

  // A clean check, then the original touched: every output is blocked until the next check.
  ASSERT_TRUE(check_evidence_release(dialog, editor));
  // The originals are stored next to the plan, in a folder named after its file. Only their time
  // stamps move, by five seconds; the bytes stay as they are, and that is enough to block the
  // output.
  for (const auto& entry : fs::recursive_directory_iterator(dir / "Haus.oplan.Daten"))
    if (entry.is_regular_file())
      fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) + std::chrono::seconds(5));
  EXPECT_EQ(perform_output_order(MeasureReportOrder{dir.string()}, dialog, editor).error().text,
            "Beleg fehlt oder wurde verändert. Belege vor der Freigabe unter Aufmaß → Aufnahmen erneut prüfen.");
}

TEST(EvidenceRelease, WindowTexts) {
  // The total picks the unit: 1,048,575 is one byte short of a MiB, so KiB are used, and 1023.999
  // rounds to 1024,0.
  EXPECT_EQ(release_progress_text(1'048'575, 1'048'575), "1024,0 KiB von 1024,0 KiB");
  // Progress beyond the total is cut to it: 12,582,912 / 1,048,576 = 12, so both figures read
  // 12,00.
  EXPECT_EQ(release_progress_text(20'000'000, 12'582'912), "12,00 MiB von 12,00 MiB");
  EXPECT_EQ(release_progress_text(1'572'864, 12'582'912), "1,50 MiB von 12,00 MiB");
  EXPECT_EQ(release_heading(MeasureReportOrder{}), "Messbericht speichern");
  ControlOrder confirm;
  EXPECT_EQ(release_heading(confirm), "Maßkontrolle bestätigen");
  // The same order type serves both purposes; a report path turns the confirmation into a report.
  confirm.request.report_path = "/tmp";
  EXPECT_EQ(release_heading(confirm), "Kontrollbericht speichern");
}

}  // namespace
