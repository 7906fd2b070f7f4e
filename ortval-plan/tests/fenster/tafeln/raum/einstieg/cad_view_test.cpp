// The saved CAD view of the work state: which views are kept, and when the view direction is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/messung/ansicht/view_state.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/tafeln/raum/einstieg/cad_view.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raum/families.hpp"
#include "ortval-plan/src/modell/raum/prepared.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum::einstieg;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Must be created inside a running test, since the folder name contains the test's name and
// GoogleTest has no current test otherwise. The destructor removes the folder with everything in
// it.
struct TempFolder {
  fs::path path = ortval::test_files::make_temp_folder(
      std::string("ortval-cadview-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

TEST(CadView, ViewsOutsideTheSavedBoundsBecomeTheDefault) {
  // Lies within all bounds and differs from the default view, so comparing with the default tells
  // a kept view from a refused one.
  const raum::View base{0.3f, 0.7f, 2.0f, {0.1f, -0.2f}, 1.5f, false, false, 2};
  struct Case {
    const char* what;
    void (*change)(raum::View&);
    bool kept;
  } cases[] = {
      {"valid", [](raum::View&) {}, true},
      {"pitch 1.6", [](raum::View& v) { v.pitch = 1.6f; }, false},
      {"level 512", [](raum::View& v) { v.level = 512; }, false},
      {"level 511", [](raum::View& v) { v.level = 511; }, true},
      {"zoom 0.005", [](raum::View& v) { v.zoom = 0.005f; }, false},
      {"gap 51", [](raum::View& v) { v.gap = 51; }, false},
      {"pan 10,001", [](raum::View& v) { v.pan[1] = 10001; }, false},
      {"pitch NaN", [](raum::View& v) { v.pitch = NAN; }, false},
      {"yaw 33", [](raum::View& v) { v.yaw = 33; }, false},
      {"yaw -32", [](raum::View& v) { v.yaw = -32; }, true},
  };
  for (const Case& c : cases) {
    raum::View v = base;
    c.change(v);
    // One value out of bounds discards the whole view, not just that value. NaN has to be caught
    // as well, since a view still holding it would never equal the default.
    EXPECT_EQ(checked_saved_view(v) == default_saved_view(), !c.kept) << c.what;
  }
  raum::View turned = base;
  turned.yaw = -0.5f;
  // A kept yaw is wrapped into one turn: -0.5 becomes about 5.783 and 7.0 becomes about 0.717. The
  // bounds apply to the angle before wrapping, otherwise 33 would pass too.
  EXPECT_NEAR(checked_saved_view(turned).yaw, 2 * std::numbers::pi - 0.5, 1e-5);
  turned.yaw = 7.0f;
  EXPECT_NEAR(checked_saved_view(turned).yaw, 7.0 - 2 * std::numbers::pi, 1e-5);

  app::EditorState s;
  std::optional<std::shared_ptr<raumansicht::SceneWindow>> pane;  // the shell's slot of the 3D pane
  s.view.view3d.camera.pitch = 0.4f;
  EXPECT_EQ(current_saved_view(s, pane), default_saved_view());  // the plan field does not show 3D
  s.view.three_d_mode = true;
  // Only the mode has changed since the check before: the camera's pitch was already 0.4 but did
  // not count while the plan was showing.
  EXPECT_FLOAT_EQ(current_saved_view(s, pane).pitch, 0.4f);
  EXPECT_FALSE(current_saved_view(s, pane).single);
  s.view.view3d.single_storey = true;  // the single-storey switch is part of the saved view
  EXPECT_TRUE(current_saved_view(s, pane).single);
  // The pane slot is still empty here, which reads as the cap being off.
  EXPECT_FALSE(current_saved_view(s, pane).cap);
  raumansicht::set_cap_switch(pane, true);  // and so is the cap switch
  EXPECT_TRUE(current_saved_view(s, pane).cap);
}

// A plan on disk whose document matches its saved state and whose view counts as saved, so each
// test starts with nothing to write. The folder is the first member and is therefore removed last,
// after the watch and its job handle are gone.
struct Watched {
  TempFolder folder;
  app::EditorState state;
  std::optional<std::shared_ptr<raumansicht::SceneWindow>> pane;  // the shell's slot of the 3D pane
  CadViewWatch watch;
  CadViewPlace place;
  Watched() {
    place.plan = folder.path / "Haus.oplan";
    // The file has to exist, because a plan missing on disk stops the watch from saving.
    std::ofstream(place.plan) << "plan";
    place.work_state = folder.path / "Arbeitsstaende";
    // Stored with every saved view and compared on reading: a file written for {7, "abc"} gives
    // nothing when asked for {8, "abc"}.
    place.revision = {7, "abc"};
    auto house = fixtures::house_of(2);
    state.document.model = house.model;
    state.document.items = house.working;
    // The baseline and the saved items equal the document, so it has no unsaved changes. A
    // difference would block saving.
    state.document.baseline_model = gebaeude::clone_model(state.document.model);
    state.document.saved_items = state.document.items;
    state.view.three_d_mode = true;
    // Set last, once the 3D mode is on, because current_saved_view gives the default view without
    // it. An empty value here would switch the watching off.
    watch.saved = current_saved_view(state, pane);
  }
  fs::path direction() const { return raum::work_state_paths(place.work_state, place.plan)->direction; }
  // Frames until the save job has answered, at most five seconds; each finishes the runner's jobs first.
  void finish_job(Clock::time_point now) {
    for (int i = 0; i < 500 && watch.job; ++i) {
      std::this_thread::sleep_for(10ms);
      // Hands over the finished jobs first, so that the watch call below can pick up the answer
      // and clear the job, which ends the loop.
      grundlage::job_runner().take_finished();
      watch_cad_view(watch, state, pane, place, now);
    }
  }
};

TEST(CadView, TheViewDirectionIsWritten600MsAfterTheLastChange) {
  Watched w;
  // The watch gets its time as an argument, so the waiting is tested with computed times and
  // without sleeping.
  const auto t0 = Clock::now();
  EXPECT_FALSE(watch_cad_view(w.watch, w.state, w.pane, w.place, t0));  // nothing moved
  w.state.view.view3d.camera.yaw = 0.3f;
  EXPECT_EQ(watch_cad_view(w.watch, w.state, w.pane, w.place, t0), 610ms);
  w.state.view.view3d.camera.yaw = 0.4f;  // still turning: the wait starts again
  EXPECT_EQ(watch_cad_view(w.watch, w.state, w.pane, w.place, t0 + 300ms), 610ms);
  // 599 ms after the change at 300 ms, one short of the wait. The returned time is still the full
  // 610 ms, so it is not the time remaining.
  EXPECT_EQ(watch_cad_view(w.watch, w.state, w.pane, w.place, t0 + 899ms), 610ms);
  EXPECT_FALSE(w.watch.job);
  // Exactly 600 ms after the last change the job starts, and the shorter interval shows that one
  // is running.
  EXPECT_EQ(watch_cad_view(w.watch, w.state, w.pane, w.place, t0 + 900ms), 170ms);
  ASSERT_TRUE(w.watch.job);
  w.finish_job(t0 + 1s);
  EXPECT_FALSE(w.watch.error);
  EXPECT_EQ(w.watch.last_completion, 0u);  // the direction job answers the completion it was handed
  const auto read = modellkern::speicher::read_view_state(w.direction().string(), w.place.revision);
  ASSERT_TRUE(read);
  EXPECT_FLOAT_EQ(read->yaw, 0.4f);
  EXPECT_EQ(*read, *w.watch.saved);
  // The file itself is intact; only the revision differs, and that alone makes the reader refuse
  // it.
  EXPECT_FALSE(
      modellkern::speicher::read_view_state(w.direction().string(), {8, "abc"}));  // another revision
  EXPECT_FALSE(watch_cad_view(w.watch, w.state, w.pane, w.place, t0 + 2s));  // saved: nothing more to do
}

// Each case adds one obstacle to a setup that would otherwise save, as the turned camera does in
// the test before.
TEST(CadView, NothingIsWrittenWhileTheViewCannotBeSavedAsDirectionAlone) {
  struct Case {
    const char* what;
    void (*change)(Watched&);
  } cases[] = {
      {"storey gap changed on a plan too small for a quick entry",
       [](Watched& w) { w.state.view.view3d.storey_spacing_m = 2; }},
      {"unsaved model change",
       [](Watched& w) {
         // Added to the current items only, so they no longer match saved_items.
         w.state.document.items.push_back(
             gebaeude::Item{.a = {}, .b = {}, .id = 5, .kind = gebaeude::Kind::line});
       }},
      {"editor busy", [](Watched& w) { w.place.busy = true; }},
      {"plan not on disk", [](Watched& w) { w.place.plan = w.folder.path / "fehlt.oplan"; }},
      {"watching off", [](Watched& w) { w.watch.saved.reset(); }},
  };
  for (const Case& c : cases) {
    Watched w;
    // Taken before the change, because one case swaps the plan path from which this path is
    // derived.
    const fs::path direction = w.direction();
    c.change(w);
    w.state.view.view3d.camera.yaw = 0.3f;
    const auto t0 = Clock::now();
    watch_cad_view(w.watch, w.state, w.pane, w.place, t0);
    // 700 ms is past the 600 ms wait, so a missing job is due to the obstacle and not to the time.
    watch_cad_view(w.watch, w.state, w.pane, w.place, t0 + 700ms);
    EXPECT_FALSE(w.watch.job) << c.what;
    EXPECT_FALSE(fs::exists(direction)) << c.what;
  }
}

TEST(CadView, AChangedStoreyGapSavesTheWholeCadViewOfALargePlan) {
  Watched w;
  // Allows the whole CAD view to be saved. Without it the same change of the gap writes nothing,
  // as the test above shows.
  w.place.quick_entry = true;
  w.state.view.view3d.storey_spacing_m = 2;
  const auto t0 = Clock::now();
  watch_cad_view(w.watch, w.state, w.pane, w.place, t0);
  EXPECT_EQ(watch_cad_view(w.watch, w.state, w.pane, w.place, t0 + 600ms), 170ms);
  ASSERT_TRUE(w.watch.job);
  w.finish_job(t0 + 1s);
  // GoogleTest evaluates the streamed text only when the check fails, so the error is read only
  // when there is one.
  EXPECT_FALSE(w.watch.error) << *w.watch.error;
  // Saving the whole view answers with completion 1, saving the direction alone with 0.
  EXPECT_EQ(w.watch.last_completion, 1u);
  ASSERT_TRUE(w.watch.saved);
  EXPECT_FLOAT_EQ(w.watch.saved->gap, 2);

  // Both files as the store reads them at the next open of this revision.
  const auto paths = raum::work_state_paths(w.place.work_state, w.place.plan);
  const auto bytes =
      modellkern::speicher::read_cache_file(paths->view.string(), modellkern::speicher::max_view_cache_bytes);
  ASSERT_TRUE(bytes);
  const auto cached = modellkern::speicher::read_view_cache(*bytes, w.place.revision);
  ASSERT_TRUE(cached);
  // The cache holds the view as well as the geometry, and it must be the one the watch now takes
  // as saved, or the next comparison would see a change.
  EXPECT_EQ(cached->view, *w.watch.saved);
  EXPECT_FALSE(cached->points.empty());
  EXPECT_FALSE(cached->instances.empty());
  EXPECT_TRUE(modellkern::speicher::prepared_from_preview(*cached));
  EXPECT_FALSE(modellkern::speicher::read_view_cache(*bytes, {8, "abc"}));
  EXPECT_EQ(modellkern::speicher::read_view_state(paths->direction.string(), w.place.revision),
            w.watch.saved);
  // One byte changed: the seal no longer matches.
  std::string broken = *bytes;
  // Flips a single bit in the middle and keeps the length, so a check of the size alone would not
  // notice.
  broken[broken.size() / 2] ^= 1;
  EXPECT_FALSE(modellkern::speicher::read_view_cache(broken, w.place.revision));

  // A new save cancels the one before; the newest answers.
  save_cad_view(w.watch, w.state, w.pane, w.place);
  // Holds on to the first job's flag, because the next save replaces the job in the watch and the
  // flag could no longer be reached through it.
  const grundlage::CancelFlag first = w.watch.job.cancel_flag();
  save_cad_view(w.watch, w.state, w.pane, w.place);
  EXPECT_TRUE(first->cancelled);
  EXPECT_FALSE(w.watch.job.cancel_flag()->cancelled);
  w.finish_job(t0 + 2s);
  EXPECT_EQ(w.watch.last_completion, 1u);
  EXPECT_FALSE(w.watch.error);
}

// A work-state folder that is a link would carry the snapshot elsewhere: the job refuses before writing.
// Eight windows of one family in two clusters come back with their slabs and cluster bounds, so culling
// need not draw the family whole after the next open.
TEST(CadView, TheSnapshotKeepsTheOpeningFamiliesWithTheirClusters) {
  modellkern::speicher::PreviewScene scene;
  scene.points = {{1, 2, 3}};
  scene.view = {-0.65f, 0.69f, 1, {0, 0}, 0, false, false, 0};
  raum::FamilySet& f = scene.fittings;
  // The bits of v are the corner's coordinates, which gives the eight corners of a unit cube: v =
  // 5 is (1, 0, 1).
  for (std::uint8_t v = 0; v < 8; ++v)
    f.vertices.push_back({{float(v & 1), float((v >> 1) & 1), float(v >> 2)}, {46, 67, 82, 255}});
  // The windows stand 2 apart along x with ids from 100: instance 3 is at x = 6 with id 103.
  for (std::uint32_t i = 0; i < 8; ++i) f.instances.push_back({{2.0f * float(i), 0, 0}, {1, 0}, 100 + i});
  raum::OpeningFamily family;
  family.header = {1, 1, 1, 1, 0, 0, 8};
  family.rect_slabs = {{0, 0, 0.2f, 20, 10, 0.2f}};
  // The second number is the end of the cluster's run of instances, not included: the first holds
  // 0 to 3, the second 4 to 7. The boxes fit this, as instance 3 reaches from x = 6 to 7 and
  // instance 4 starts at 8.
  family.clusters = {{{0, 0, 0, 8, 1, 1}, 4}, {{8, 0, 0, 16, 1, 1}, 8}};
  f.families = {family};
  const identitaet::Revision revision{3, "abc"};
  const auto bytes = encode_display_snapshot(scene, revision);
  ASSERT_TRUE(bytes);
  const auto back = modellkern::speicher::read_view_cache(*bytes, revision);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->fittings.families.size(), 1u);
  const raum::OpeningFamily& read = back->fittings.families[0];
  EXPECT_EQ(read.header, family.header);
  EXPECT_EQ(read.rect_slabs, family.rect_slabs);
  ASSERT_EQ(read.clusters.size(), 2u);
  EXPECT_EQ(read.clusters[0].end, 4u);
  EXPECT_EQ(read.clusters[1].box, family.clusters[1].box);
  EXPECT_EQ(back->fittings.instances, f.instances);
}

// The encoder refuses a view out of its ranges itself, whoever built the scene.
TEST(CadView, TheSnapshotRefusesAViewOutOfItsRanges) {
  modellkern::speicher::PreviewScene scene;
  scene.points = {{1, 2, 3}};
  const identitaet::Revision revision{3, "abc"};
  // The views are put into the scene by hand and do not pass checked_saved_view. The encoder gives
  // no result for a bad one instead of replacing it with the default.
  struct Case {
    float pitch, zoom;
    bool written;
  } cases[] = {
      {0.69f, 1, true}, {0.03f, 1, false}, {0.035f, 2048, true}, {0.69f, 4096, false}, {NAN, 1, false}};
  // The pairs enclose the limits: pitch 0.03 is refused and 0.035 written, zoom 2048 is written
  // and 4096 refused.
  for (const Case& c : cases) {
    scene.view = {-0.65f, c.pitch, c.zoom, {0, 0}, 0, false, false, 0};
    EXPECT_EQ(encode_display_snapshot(scene, revision).has_value(), c.written) << c.pitch << " " << c.zoom;
  }
}

TEST(CadView, TheSnapshotIsNeverWrittenThroughALinkedFolder) {
  TempFolder folder;
  fs::create_directories(folder.path / "echt");
  fs::create_directory_symlink(folder.path / "echt", folder.path / "verweis");
  EXPECT_TRUE(kontrolle::prepare_file_folder((folder.path / "echt" / "a.oview").string()));
  // A bare file name has no folder part and is refused, not taken as the current folder.
  EXPECT_EQ(kontrolle::prepare_file_folder("a.oview").error().text, "Kein Darstellungsordner.");
  EXPECT_EQ(kontrolle::prepare_file_folder((folder.path / "verweis" / "a.oview").string()).error().text,
            "Darstellungsordner ist ein Verweis.");
  // A missing folder is made with its missing parents.
  EXPECT_TRUE(kontrolle::prepare_file_folder((folder.path / "fehlt" / "tiefer" / "a.oview").string()));
  EXPECT_TRUE(fs::is_directory(folder.path / "fehlt" / "tiefer"));

  Watched w;
  auto paths = raum::work_state_paths(w.place.work_state, w.place.plan);
  ASSERT_TRUE(paths);
  // Only the snapshot's path goes through the link; the path of the direction file stays in the
  // real work-state folder.
  paths->view = folder.path / "verweis" / paths->view.filename();
  const CadViewSnapshot snap{w.state.document.items,
                             gebaeude::clone_model(w.state.document.model),
                             *w.watch.saved,
                             w.place.revision,
                             *paths};
  // Runs the job's function on this thread, without the runner. The outer value says whether there
  // was an answer at all, the inner one holds either the completion or the error.
  auto answer = save_cad_view_job(snap, grundlage::new_cancel_flag());
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  EXPECT_EQ(answer->error().text, "Darstellungsordner ist ein Verweis.");
  // Looks into the link's target, since that is where a file written through the link would end
  // up.
  EXPECT_TRUE(fs::is_empty(folder.path / "echt"));

  // A file where the folder belongs: the refusal is the system's German sentence, its cause in brackets.
  std::ofstream(folder.path / "datei") << "x";
  CadViewSnapshot blocked = snap;
  blocked.paths.view = folder.path / "datei" / "ansicht" / paths->view.filename();
  answer = save_cad_view_job(blocked, grundlage::new_cancel_flag());
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  EXPECT_TRUE(answer->error().text.starts_with("Ein Teil des Pfades ist kein Ordner."))
      << answer->error().text;
}

TEST(CadView, TheCapSwitchIsSavedWithTheWholeCadViewAndRestored) {
  Watched w;
  w.place.quick_entry = true;
  w.state.view.view3d.camera.yaw = 0.8f;
  // The camera alone would need only the direction file. The changed switch is what calls for the
  // whole view.
  raumansicht::set_cap_switch(w.pane, true);
  const auto t0 = Clock::now();
  watch_cad_view(w.watch, w.state, w.pane, w.place, t0);
  watch_cad_view(w.watch, w.state, w.pane, w.place, t0 + 600ms);
  w.finish_job(t0 + 1s);
  ASSERT_FALSE(w.watch.error) << *w.watch.error;
  ASSERT_TRUE(w.watch.saved);
  EXPECT_TRUE(w.watch.saved->cap);
  const auto paths = raum::work_state_paths(w.place.work_state, w.place.plan);
  EXPECT_TRUE(
      fs::exists(paths->view));  // a changed switch needs the whole CAD view, as a changed storey does
  const auto read = modellkern::speicher::read_view_state(paths->direction.string(), w.place.revision);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->cap);

  // The next opening restores the switch with the camera; a scene reset keeps it.
  Watched opened;
  // A fresh state with an empty pane slot. Restoring a view with the cap on also fills the slot,
  // which the reset below dereferences.
  restore_saved_view(opened.state, app::WindowCalls{}, opened.pane, read);
  EXPECT_TRUE(raumansicht::cap_switch(opened.pane));
  EXPECT_EQ(current_saved_view(opened.state, opened.pane), *read);
  raumansicht::reset_3d_scene(**opened.pane);
  EXPECT_TRUE(raumansicht::cap_switch(opened.pane));
  raum::View off = *read;
  off.cap = false;
  restore_saved_view(opened.state, app::WindowCalls{}, opened.pane, off);
  EXPECT_FALSE(current_saved_view(opened.state, opened.pane).cap);
  // Switched on again after the restore that turned it off, so the next check can show that a
  // missing view does not touch it.
  raumansicht::set_cap_switch(opened.pane, true);
  restore_saved_view(opened.state,
                     app::WindowCalls{},
                     opened.pane,
                     std::nullopt);  // no saved view: the switch stays as it is
  EXPECT_TRUE(raumansicht::cap_switch(opened.pane));
}

TEST(CadView, AJobEndingWithoutAnswerPausesWatching) {
  Watched w;
  // A default CadViewAnswer is empty, so this job ends normally but says neither done nor failed.
  auto silent = grundlage::job_runner().start("CAD-Test", [] { return CadViewAnswer{}; });
  ASSERT_TRUE(silent);
  w.watch.job = std::move(*silent);  // ends at once, without an answer
  // Waits without calling the watch, so that the single call below is the first to meet the
  // finished job.
  for (int i = 0; i < 500 && !w.watch.job.finished(); ++i) {
    std::this_thread::sleep_for(10ms);
    grundlage::job_runner().take_finished();
  }
  EXPECT_FALSE(watch_cad_view(w.watch, w.state, w.pane, w.place, Clock::now()));
  EXPECT_FALSE(w.watch.job);
  EXPECT_EQ(w.watch.error, std::string(view_job_gone_text));
  w.state.view.view3d.camera.yaw = 0.3f;
  const auto t0 = Clock::now();
  watch_cad_view(w.watch, w.state, w.pane, w.place, t0);
  // The camera has moved and 700 ms have passed, which would normally start a job. After the lost
  // answer nothing starts and no further wait is asked for.
  EXPECT_FALSE(watch_cad_view(w.watch, w.state, w.pane, w.place, t0 + 700ms));
  EXPECT_FALSE(w.watch.job);

  // A file that cannot be written answers with its message.
  Watched blocked;
  // A folder already has the file's name, so writing the direction has to fail while everything
  // before it works.
  fs::create_directories(blocked.direction());  // a folder where the file should go
  blocked.state.view.view3d.camera.yaw = 0.3f;
  watch_cad_view(blocked.watch, blocked.state, blocked.pane, blocked.place, t0);
  watch_cad_view(blocked.watch, blocked.state, blocked.pane, blocked.place, t0 + 700ms);
  blocked.finish_job(t0 + 1s);
  EXPECT_TRUE(blocked.watch.error);
  // A failed job sets the error and leaves the completion unset, so the two outcomes cannot be
  // confused.
  EXPECT_FALSE(blocked.watch.last_completion);
}

}  // namespace
