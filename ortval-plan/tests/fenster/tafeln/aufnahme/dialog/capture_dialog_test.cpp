// The capture dialog stepped headless: a file from the independent writer opened, previewed, transferred,
// adopted and checked; a wrong password, a cancelled transfer and a plan saved elsewhere meanwhile; the
// panels that follow from the fields, the reset and the close rules.
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/capture_dialog.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufnahme;

constexpr const char* password = "Kellerfenster-Süd 2024";

class CaptureDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir =
        ortval::test_files::make_temp_folder(std::string("ortval-capture-dialog-") +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    plan = (dir / "Haus.oplan").string();
    file = (dir / "Haus.oaufnahme").string();
    editor.document.items = beispiel::build_example_plan();
    editor.document.saved_items = editor.document.items;
    editor.document.current_file = app::CurrentFile{plan, "Haus", {}};
    std::ofstream(dir / "IMG_1.jpg", std::ios::binary) << "\xFF\xD8\xFF Küche Nordwand";
    const std::string cmd = "/usr/bin/python3 '" CAPTURE_WRITER "' '" + file + "' '" + password + "' '" +
                            (dir / "IMG_1.jpg").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    host.repaint_after = [this](int) { ++repaints; };
  }
  void TearDown() override { fs::remove_all(dir); }

  // Polls like the window does, frame after frame, until the job has ended.
  std::optional<std::string> finish() {
    std::optional<std::string> error;
    while (dialog.job) {
      grundlage::job_runner().take_finished();
      error = poll_capture_job(dialog, editor, host);
      std::this_thread::yield();
    }
    return error;
  }
  void open_preview(const char* pw = password) {
    dialog.pending_file = file;
    dialog.password = pw;
    start_capture_open(dialog, host);
    EXPECT_TRUE(dialog.password.empty());
    EXPECT_EQ(capture_panel(dialog), CapturePanel::busy);
    EXPECT_EQ(dialog.job->status, "Aufnahme entschlüsseln");
  }
  bool depot_empty() const {
    const fs::path depot = plan + ".Daten";
    return !fs::exists(depot) || fs::is_empty(depot);
  }

  fs::path dir;
  std::string plan, file;
  app::EditorState editor;
  CaptureDialogState dialog;
  DialogHost host;
  std::atomic<int> repaints{0};
};

TEST_F(CaptureDialog, OpensTransfersAdoptsAndChecks) {
  open_preview();
  EXPECT_EQ(finish(), std::nullopt);
  ASSERT_EQ(capture_panel(dialog), CapturePanel::preview);
  EXPECT_EQ(dialog.message, "Vorschau · im Modell ist noch nichts geändert.");
  EXPECT_FALSE(dialog.message_is_error);
  EXPECT_GT(repaints.load(), 0);

  start_capture_transfer(dialog, editor.document, host);
  EXPECT_EQ(dialog.job->status, "Originale entschlüsseln und prüfen");
  // The transfer's poll adopts and starts the depot check at once.
  while (dialog.job && dialog.job->status != "Belege im Projektordner prüfen") {
    grundlage::job_runner().take_finished();
    ASSERT_EQ(poll_capture_job(dialog, editor, host), std::nullopt);
    std::this_thread::yield();
  }
  ASSERT_EQ(editor.document.model.media.size(), 1u);
  EXPECT_EQ(editor.document.history.undo.size(), 1u);
  EXPECT_EQ(finish(), std::nullopt);
  EXPECT_EQ(dialog.message, "1 von 1 Dateien intakt · 0 gesperrt");
  EXPECT_FALSE(dialog.message_is_error);
  EXPECT_EQ(capture_panel(dialog), CapturePanel::browser);
  ASSERT_NE(stored_report_if_current(dialog, editor), nullptr);

  // Saved under another name, the report no longer describes the plan.
  editor.document.current_file->path = (dir / "Anders.oplan").string();
  EXPECT_EQ(stored_report_if_current(dialog, editor), nullptr);
  editor.document.current_file->path =
      dir.string() + "//Haus.oplan";  // the same path, component by component
  EXPECT_NE(stored_report_if_current(dialog, editor), nullptr);
}

TEST_F(CaptureDialog, OpensFreshWithTheSelectedItemAndChecksOnlyWithOriginals) {
  dialog.filter = "Nord";
  dialog.selected_row = 3;
  editor.project_view.selection.item = 17;
  open_capture_dialog(dialog, editor, host);
  EXPECT_TRUE(dialog.open);
  EXPECT_EQ(dialog.item_input, "17");
  EXPECT_TRUE(dialog.filter.empty());
  EXPECT_EQ(dialog.selected_row, 0u);
  EXPECT_FALSE(dialog.job);  // no capture originals, no check

  open_preview();
  EXPECT_EQ(finish(), std::nullopt);
  start_capture_transfer(dialog, editor.document, host);
  EXPECT_EQ(finish(), std::nullopt);
  ASSERT_EQ(editor.document.model.media.size(), 1u);
  close_capture_dialog(dialog);
  editor.project_view.selection.item.reset();
  open_capture_dialog(dialog, editor, host);
  EXPECT_TRUE(dialog.item_input.empty());
  ASSERT_TRUE(dialog.job);
  EXPECT_EQ(dialog.job->status, "Belege im Projektordner prüfen");
  EXPECT_EQ(finish(), std::nullopt);
  EXPECT_NE(stored_report_if_current(dialog, editor), nullptr);
}

TEST_F(CaptureDialog, WrongPasswordReturnsToThePrompt) {
  open_preview("falsches Kennwort 1");
  EXPECT_EQ(finish(), "Kennwort oder Aufnahmeprojekt ungültig. Es wurde nichts übernommen.");
  EXPECT_EQ(capture_panel(dialog), CapturePanel::password);
  EXPECT_EQ(dialog.pending_file, file);
  EXPECT_TRUE(dialog.password.empty());
}

TEST_F(CaptureDialog, CancelledOrRetargetedTransfersLeaveNothing) {
  open_preview();
  ASSERT_EQ(finish(), std::nullopt);
  start_capture_transfer(dialog, editor.document, host);
  request_capture_close(dialog);  // Escape while the transfer runs keeps the window
  EXPECT_TRUE(dialog.job->job.cancel_flag()->cancelled);
  EXPECT_EQ(finish(), "Vorgang abgebrochen. Das Modell ist unverändert.");
  EXPECT_TRUE(editor.document.model.media.empty());
  EXPECT_TRUE(depot_empty());

  open_preview();
  ASSERT_EQ(finish(), std::nullopt);
  start_capture_transfer(dialog, editor.document, host);
  editor.document.current_file->path = (dir / "Anders.oplan").string();
  EXPECT_EQ(finish(), "Das Zielprojekt hat sich geändert. Erneut öffnen.");
  EXPECT_EQ(capture_panel(dialog), CapturePanel::browser);
  EXPECT_TRUE(editor.document.model.media.empty());
  EXPECT_TRUE(depot_empty());

  // Without a plan file the preview is dropped before any job.
  open_preview();
  ASSERT_EQ(finish(), std::nullopt);
  editor.document.current_file.reset();
  start_capture_transfer(dialog, editor.document, host);
  EXPECT_FALSE(dialog.job);
  EXPECT_EQ(dialog.message, "Kein Zielprojekt gespeichert.");
  EXPECT_EQ(capture_panel(dialog), CapturePanel::password);
}

// A job's end asks the window for a frame at once; a job dropped with its dialog is cancelled.
TEST(CaptureDialogJob, EndAsksForAFrameAndDroppingCancels) {
  std::atomic<int> at_once{0};
  const DialogHost host{[&at_once](int ms) {
    if (ms == 0) ++at_once;
  }};
  CaptureDialogState ended;
  start_capture_job(
      ended, host, "eins", [](const grundlage::CancelFlag&) -> CaptureJobResult { return ExportDone{}; });
  ASSERT_TRUE(ended.job);
  grundlage::testing::until_finished(ended.job->job);
  EXPECT_EQ(at_once.load(), 1);

  // Its worker ends after this test returns: it gets a host that holds nothing of this frame.
  auto dropped = std::make_unique<CaptureDialogState>();
  start_capture_job(*dropped, DialogHost{}, "zwei", [](const grundlage::CancelFlag& cancel) {
    while (!cancel->cancelled.load()) std::this_thread::yield();
    return CaptureJobResult(grundlage::Message{"abgebrochen"});
  });
  ASSERT_TRUE(dropped->job);
  const grundlage::CancelFlag flag = dropped->job->job.cancel_flag();
  dropped.reset();
  EXPECT_TRUE(flag->cancelled.load());
}

TEST_F(CaptureDialog, JobsResultsAndCloseRules) {
  // A second start while a job runs is dropped; a job that ends without sending is reported.
  std::atomic<bool> go{false};
  start_capture_job(dialog, host, "eins", [&go](const grundlage::CancelFlag&) -> CaptureJobResult {
    while (!go) std::this_thread::yield();
    throw std::runtime_error("ended");
  });
  bool second = false;
  start_capture_job(dialog, host, "zwei", [&second](const grundlage::CancelFlag&) -> CaptureJobResult {
    second = true;
    return ExportDone{};
  });
  EXPECT_EQ(dialog.job->status, "eins");
  EXPECT_EQ(poll_capture_job(dialog, editor, host), std::nullopt);
  go = true;
  EXPECT_EQ(finish(), "Der Lesevorgang wurde unterbrochen.");
  EXPECT_FALSE(second);

  // A depot check made for another project list is refused; the old report stays.
  start_capture_job(dialog, host, "Belege", [this](const grundlage::CancelFlag&) -> CaptureJobResult {
    return EvidenceCheckReport{{}, plan, {std::make_shared<const Study>()}};
  });
  EXPECT_EQ(finish(), "Projekt seit der Prüfung geändert. Erneut prüfen.");
  EXPECT_FALSE(dialog.check_report);
  start_capture_job(dialog, host, "Belege", [this](const grundlage::CancelFlag&) -> CaptureJobResult {
    DepotReport report;
    report.results["a"] = std::nullopt;
    report.results["b"] = "Original fehlt.";
    return EvidenceCheckReport{report, plan, {}};
  });
  EXPECT_EQ(finish(), std::nullopt);
  EXPECT_EQ(dialog.message, "1 von 2 Dateien intakt · 1 gesperrt");
  EXPECT_TRUE(dialog.message_is_error);
  // Without a plan file the check works for the project document it was imported from, and a report made for
  // it counts; the remembered last project is no project file of this one.
  editor.document.current_file.reset();
  EXPECT_FALSE(stored_report_if_current(dialog, editor));
  editor.document.import_source = plan;
  EXPECT_TRUE(stored_report_if_current(dialog, editor));
  editor.document.import_source.reset();
  editor.session.last_project_path = plan;
  EXPECT_FALSE(stored_report_if_current(dialog, editor));
  start_evidence_check(dialog, editor, host);
  EXPECT_EQ(dialog.message, "Das Projekt zuerst als OPLAN speichern.");
  editor.session.last_project_path.reset();
  editor.document.current_file = app::CurrentFile{plan, "Haus", {}};

  // Close rules: the preview or pending file goes first, then the window.
  dialog.open = true;
  dialog.pending_file = file;
  dialog.password = "geheim";
  dialog.filter = "Küche";
  dialog.tab = CaptureTab::measures;
  request_capture_close(dialog);
  EXPECT_TRUE(dialog.open);
  EXPECT_FALSE(dialog.pending_file);
  EXPECT_TRUE(dialog.password.empty() && dialog.filter.empty() && dialog.message.empty());
  EXPECT_EQ(dialog.tab, CaptureTab::measures);  // the reset keeps the list shown
  EXPECT_TRUE(dialog.check_report);
  request_capture_close(dialog);
  EXPECT_FALSE(dialog.open);
}

}  // namespace
