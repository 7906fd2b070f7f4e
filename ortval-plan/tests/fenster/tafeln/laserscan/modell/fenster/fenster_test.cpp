// The as-built window's jobs on their threads, polled each frame: derivation, reload and adoption, the
// check of the adopted as-built against its original, a job that ends without a result, "Stoppen", late
// or misplaced results, and the host's close stepping back one level at a time.
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fenster.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_room.hpp"

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
namespace fs = std::filesystem;
using Body = std::function<AsBuiltJobResult(const grundlage::CancelFlag&)>;

// Runs the as-built window's jobs on the real job runner and plays the editor's frame loop for
// them. A start call or with_job puts a job into the window, run_frames polls until the window has
// taken the result, and the tests then read the notice, derivation, preview or check that it left.
// The steps build on one another: adoption needs a derivation and a preview, and the check of an
// original needs the receipt that adoption put into the model. Jobs work on what they were given
// at the start, while the model itself changes during polling. The fixture gives its tests an own
// folder and a project path in it; the closing and source tests do without.
const char* cancelled = "Vorgang abgebrochen. Das Modell ist unverändert.";

// Frames until the job has been taken; the last frame's action.
AsBuiltAction run_frames(AsBuiltWindow& w, app::EditorState& s) {
  AsBuiltAction action;
  // The loop ends when polling empties w.job, so a body that waits for its cancel flag must be
  // stopped before this is called. Without a job the default action comes back at once.
  while (w.job) {
    grundlage::job_runner().take_finished();  // as the editor frame does before drawing
    action = poll_asbuilt_job(w, s, nullptr);
    std::this_thread::yield();
  }
  return action;
}

DerivationInput room_input() {
  const auto& scanned = raumprobe::scanned_room();
  // The input is built anew per call, so a test can spoil a field of its own, as the one with the
  // failed record does.
  return DerivationInput{scanned.finding, {}, scanned.scan.source, scanned.link};
}

// A window whose job runs the test's body.
AsBuiltWindow with_job(Body body) {
  AsBuiltWindow w;
  auto started = grundlage::job_runner().start("Test · Bestand", std::move(body));
  // A fatal assertion is not possible in a function that returns a value. If the start fails, the
  // window is returned without a job and run_frames does not hang on it.
  EXPECT_TRUE(started);
  if (started) w.job.emplace(std::move(*started));
  return w;
}

// A job that runs until it is stopped and then ends with the result `after`.
Body until_stopped(std::function<AsBuiltJobResult()> after = [] { return AsBuiltJobResult(WitnessMap{}); }) {
  return [after = std::move(after)](const grundlage::CancelFlag& flag) {
    while (!flag->cancelled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The body delivers a regular result even though it was cancelled; this lets a test show that
    // the window itself drops it.
    return after();
  };
}

class AsBuiltWindowJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ortval::test_files::make_temp_folder(
        std::string("ortval-fenster-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    app::install_project(state, {}, projekt::default_book(), "Bestand");
    // No project file is written here. The path alone makes the original check accept the project,
    // which it refuses for one held in memory.
    state.document.current_file = app::CurrentFile{(dir / "Bestand.oplan").string(), "Bestand", {}};
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  app::EditorState state;
};

TEST_F(AsBuiltWindowJobs, DerivationAdoptionAndCheckOfTheAdoptedRoom) {
  std::atomic<int> first_repaint{-1};
  auto w = start_derivation_job(room_input(), [&](int ms) {
    int none = -1;
    // The exchange succeeds only while the value is still -1, so the first requested delay is kept
    // however often a repaint is asked for later.
    first_repaint.compare_exchange_strong(none, ms);
  });
  ASSERT_TRUE(w->job);
  EXPECT_STREQ(w->job_label, kDeriveLabel);
  EXPECT_EQ(first_repaint.load(), 45);
  EXPECT_EQ(run_frames(*w, state), AsBuiltAction{});
  ASSERT_TRUE(w->derivation) << w->notice;
  EXPECT_TRUE(w->notice.empty());
  EXPECT_EQ(w->tool.area, 0u);

  auto built = build_asbuilt_preview(*w->derivation, state);
  ASSERT_TRUE(built) << built.error().text;
  // The test installs the preview itself, as no page is drawn here. Without it, the recording from
  // the reload would end in "Erneut prüfen."
  w->preview = std::make_unique<Preview>(std::move(built->preview));
  w->preview_comparison = std::move(built->comparison);
  // The id is copied out now because adoption drops the preview that holds the receipt; the action
  // afterwards must name this element.
  const std::uint32_t first = w->preview->receipt.snapshot.items.front().item.id;
  auto original = verify_original(
      original_source_from_bytes("Raum.ply", raumprobe::scanned_room().bytes), nullptr, kOriginalSizeCeiling);
  ASSERT_TRUE(original);
  // The job receives the document, not the editor state; the adoption happens in run_frames, where
  // polling has the state to change.
  start_reload_job(*w, state.document, {*original}, nullptr);
  EXPECT_STREQ(w->job_label, kReloadLabel);
  EXPECT_EQ(run_frames(*w, state), (AsBuiltAction{2, first})) << w->notice;
  EXPECT_FALSE(w->preview);
  ASSERT_TRUE(state.project_view.status_notice);
  EXPECT_EQ(state.project_view.status_notice->text,
            "Bestand übernommen. 4 Wände   ·   0 Fenster   ·   0 Türen   ·   2 Platten. Projekt zum Sichern "
            "speichern.");
  ASSERT_EQ(state.document.model.stock.size(), 1u);

  // The check of the adopted room: its original read from the depot, every element as adopted.
  AsBuiltWindow check;
  check.check = std::make_unique<AsBuiltCheck>();
  // The receipt comes from the adopted model, which ties the check to this adoption. Undoing it
  // further down removes exactly this entry.
  check.check->page.receipt = state.document.model.stock[0];
  start_original_check_job(check, state, nullptr);
  EXPECT_STREQ(check.job_label, kCheckLabel);
  run_frames(check, state);
  ASSERT_TRUE(check.check->page.comparison) << check.notice;
  ASSERT_TRUE(check.check->original_state);
  // Six elements were adopted, four walls and two Platten, yet the comparison has four lines.
  EXPECT_EQ(check.check->page.comparison->lines.size(), 4u);
  for (const auto& line : check.check->page.comparison->lines) EXPECT_FALSE(line.modified);

  // "Erneut prüfen", and the adoption undone while the original is read: the receipt is gone.
  start_original_check_job(check, state, nullptr);
  // The old comparison disappears with the request, not with the new result, so no outdated
  // figures stand while the job runs.
  EXPECT_FALSE(check.check->page.comparison);
  EXPECT_FALSE(check.check->original_state);
  // The undo falls between the start of the job and the taking of its result. The receipt was
  // there at the start, so its absence has to be noticed when the result arrives.
  journal::undo_redo_command(state, ortval::app::WindowCalls{}, false);
  run_frames(check, state);
  EXPECT_EQ(check.notice, "Dieser Einbau wurde zurückgenommen.");
  EXPECT_FALSE(check.check->original_state);
}

TEST_F(AsBuiltWindowJobs, FailedStoppedAndBrokenJobsLeaveTheirMessage) {
  DerivationInput unusable = room_input();
  // The input carries a failure in place of the record. The start does not refuse it; the text
  // travels through the job and arrives as the notice like other outcomes.
  unusable.record = grundlage::fail("Bezugsscan öffnen.");
  auto w = start_derivation_job(std::move(unusable), nullptr);
  ASSERT_TRUE(w->job) << "the job starts and sends the prepared message";
  run_frames(*w, state);
  EXPECT_EQ(w->notice, "Bezugsscan öffnen.");
  EXPECT_FALSE(w->derivation);

  auto stopped = start_derivation_job(room_input(), nullptr);
  const grundlage::CancelFlag flag = stopped->job->cancel();
  // The job is stopped before the first poll, so the notice must be the cancellation text whether
  // or not the worker had already finished.
  stop_asbuilt_job(*stopped);
  run_frames(*stopped, state);
  EXPECT_EQ(stopped->notice, cancelled);
  EXPECT_FALSE(stopped->derivation);

  {
    // The worker ended without a result.
    AsBuiltWindow broken = with_job(
        [](const grundlage::CancelFlag&) -> AsBuiltJobResult { throw std::runtime_error("kaputt"); });
    run_frames(broken, state);
    // The exception's own text "kaputt" does not reach the user; a general sentence replaces it.
    EXPECT_EQ(broken.notice, "Der Arbeitsschritt wurde unterbrochen.");
    EXPECT_FALSE(broken.job);
  }
  {
    // A result that arrives after "Stoppen" is dropped.
    AsBuiltWindow late = with_job(until_stopped());
    int repaint = 0;
    // The body cannot end before it is stopped, so this poll is certain to meet a running job and
    // take the waiting branch.
    poll_asbuilt_job(late, state, [&](int ms) { repaint = ms; });
    EXPECT_EQ(repaint, 65) << "waiting asks for the next frame";
    stop_asbuilt_job(late);
    run_frames(late, state);
    EXPECT_EQ(late.notice, cancelled);
  }
}

TEST_F(AsBuiltWindowJobs, ResultsWithoutTheirPageChangeNothing) {
  // The result is made on the worker, while prepare gives the window the pages it has when that
  // result arrives.
  struct Case {
    const char* what;
    std::function<AsBuiltJobResult()> result;
    std::function<void(AsBuiltWindow&)> prepare;
    std::string notice;
  };
  // A recording needs first a preview, then a derivation. The second case supplies the preview
  // alone and so reaches the later refusal; witnesses need an open check.
  const Case cases[] = {
      {"recording without preview",
       [] { return AsBuiltJobResult(std::make_unique<Recording>()); },
       [](AsBuiltWindow&) {},
       "Erneut prüfen."},
      {"recording without derivation",
       [] { return AsBuiltJobResult(std::make_unique<Recording>()); },
       [](AsBuiltWindow& w) { w.preview = std::make_unique<Preview>(); },
       "Erneut öffnen."},
      {"witnesses without check",
       [] { return AsBuiltJobResult(WitnessMap{}); },
       [](AsBuiltWindow&) {},
       "Prüfbereich wurde geschlossen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Capturing the case by reference works because the table outlives the job: run_frames waits
    // for it within the same round.
    AsBuiltWindow w = with_job([&c](const grundlage::CancelFlag&) { return c.result(); });
    c.prepare(w);
    EXPECT_EQ(run_frames(w, state), AsBuiltAction{});
    EXPECT_EQ(w.notice, c.notice);
    // This also covers the case that started with a preview: the refused recording takes it away.
    EXPECT_FALSE(w.preview);
    EXPECT_TRUE(state.document.model.stock.empty());
  }
}

TEST_F(AsBuiltWindowJobs, OriginalCheckNeedsTheProjectFileAndRunsOnce) {
  AsBuiltWindow w;
  w.check = std::make_unique<AsBuiltCheck>();
  // Held only in memory; the project remembered from the last session is another one's file.
  app::EditorState unsaved;
  // The remembered path must not stand in for the document's own file, or the check would look for
  // the original beside a different project.
  unsaved.session.last_project_path = (dir / "Bestand.oplan").string();
  start_original_check_job(w, unsaved, nullptr);
  EXPECT_EQ(w.notice, "Für die Prüfung wird die lokale Projektdatei benötigt.");
  EXPECT_FALSE(w.job);
  // Imported from a project document and not saved since: the check reads beside that document.
  unsaved.document.import_source = "/nicht/vorhanden/Projekt.json";
  // The source path does not exist, yet the job starts and the earlier notice is cleared; having a
  // path is enough for the start.
  start_original_check_job(w, unsaved, nullptr);
  EXPECT_TRUE(w.job);
  EXPECT_EQ(w.notice, "");

  // This job is never stopped by hand. Dropping the window at the end of the test sets its cancel
  // flag, which lets the body return.
  AsBuiltWindow busy = with_job(until_stopped());
  busy.check = std::make_unique<AsBuiltCheck>();
  busy.check->page.comparison.emplace();
  // The flag identifies the job: getting the same one after the second request shows that the job
  // was not replaced.
  const grundlage::CancelFlag running = busy.job->cancel();
  start_original_check_job(busy, state, nullptr);
  EXPECT_FALSE(busy.check->page.comparison) << "the second request still clears the comparison";
  EXPECT_EQ(busy.job->cancel(), running) << "and starts no other job";
}

TEST(AsBuiltWindowClose, StepsBackOneLevelAtATime) {
  AsBuiltWindow w = with_job(until_stopped());
  w.derivation = std::make_unique<Derivation>();
  w.preview = std::make_unique<Preview>();
  w.confirmed = true;
  w.notice = "Alt.";
  const grundlage::CancelFlag c = w.job->cancel();
  // With a job running, the first step merely cancels it; derivation and preview stay for the
  // steps that follow.
  EXPECT_EQ(step_back_asbuilt_window(w), AsBuiltAction{});
  EXPECT_TRUE(c->cancelled.load());
  // The job is removed directly instead of being polled, so that the next step meets the preview
  // level with the old notice still set.
  w.job.reset();
  // Leaving the preview also resets the confirmation and the notice, so neither carries over to a
  // later preview.
  EXPECT_EQ(step_back_asbuilt_window(w), AsBuiltAction{});
  EXPECT_FALSE(w.preview);
  EXPECT_FALSE(w.confirmed);
  EXPECT_TRUE(w.notice.empty());
  // A derivation is not thrown away at once: this step asks, and the one after it withdraws the
  // question instead of taking it as a yes.
  EXPECT_EQ(step_back_asbuilt_window(w), AsBuiltAction{});
  EXPECT_TRUE(w.discard_asked);
  EXPECT_EQ(step_back_asbuilt_window(w), AsBuiltAction{});
  EXPECT_FALSE(w.discard_asked);
  w.derivation.reset();
  // With job, preview and derivation gone, the step returns an action to the host. Opened for an
  // element, the window answers with a different action that carries the element, here 7.
  EXPECT_EQ(step_back_asbuilt_window(w), (AsBuiltAction{1, 0}));
  w.opened_for_element = 1;
  w.element = 7;
  EXPECT_EQ(step_back_asbuilt_window(w), (AsBuiltAction{3, 7}));
}

TEST(AsBuiltWindowClose, DroppingTheWindowCancelsItsJob) {
  grundlage::CancelFlag c;
  {
    AsBuiltWindow w = with_job(until_stopped());
    // The copied flag outlives the window, so it can still be read after the window's destruction.
    c = w.job->cancel();
  }
  EXPECT_TRUE(c->cancelled.load());
  Recipe a;
  Recipe b = a;
  EXPECT_FALSE(recipe_edited(a, b));
  // This is the smallest step a double can take away from zero; that it counts as an edit shows
  // that recipes are compared without a tolerance.
  b.transform.angle = std::nextafter(0.0, 1.0);
  EXPECT_TRUE(recipe_edited(a, b));
}

// Where the adoption reads the window's own scan again: the project's depot keeps the capture record, a
// depot of another project is read as a file under the capture's name, files and bytes stay as they are.
TEST(AsBuiltOwnScan, OriginalOfEachKindOfSource) {
  const std::string project = "/daten/Haus.oplan", hash(64, 'c');
  aufnahme::Capture capture;
  capture.name = "Halle.e57";
  capture.ext = "e57";
  const std::string own_depot = aufnahme::depot_folder_for_plan(project);

  const OriginalSource in_depot =
      original_of_scan_source(scan_source_request(own_depot, capture, hash), project);
  const auto* depot = std::get_if<DepotOriginal>(&in_depot.where);
  ASSERT_TRUE(depot);
  EXPECT_EQ(depot->project, project);
  EXPECT_EQ(depot->sha256, hash);
  EXPECT_EQ(in_depot.name, "Halle.e57");

  const OriginalSource elsewhere =
      original_of_scan_source(scan_source_request("/alt/A.Daten", capture, hash), project);
  const auto* file = std::get_if<FileOriginal>(&elsewhere.where);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path, "/alt/A.Daten/" + hash + ".bin");
  EXPECT_EQ(elsewhere.name, "Halle.e57");
  EXPECT_EQ(elsewhere.ext, "e57");

  const OriginalSource local =
      original_of_scan_source(local_source_from_path("/scans/Raum.PLY").value(), project);
  ASSERT_TRUE(std::get_if<FileOriginal>(&local.where));
  EXPECT_EQ(std::get<FileOriginal>(local.where).path, "/scans/Raum.PLY");
  EXPECT_EQ(local.ext, "ply");

  const OriginalSource bytes = original_of_scan_source(memory_scan_source("Raum.xyz", "0 0 0\n"), project);
  ASSERT_TRUE(std::get_if<MemoryOriginal>(&bytes.where));
  EXPECT_EQ(*std::get<MemoryOriginal>(bytes.where).bytes, "0 0 0\n");
  EXPECT_EQ(bytes.name, "Raum.xyz");
}

}  // namespace
