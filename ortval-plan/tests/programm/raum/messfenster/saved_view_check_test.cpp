// The files of the saved-view check: where the reference plan and the check folder are, how its
// measurement reads, and how a failure ends the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/programm/raum/messfenster/saved_view_check.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum::messfenster;
namespace fs = std::filesystem;
namespace json = grundlage::json;

// These tests call the saved-view check from outside: they claim its folders, write its
// measurement, let it end a process, and advance it one step at a time. The step tests fill a
// SavedViewCheckState by hand and pass the current time in with each frame, so limits of many
// seconds are reached by moving a start time back rather than by waiting. The state carries over
// from one step to the next, which makes the order of the steps matter where a test makes several.
// Files go to a temporary folder that carries the test's name and is removed with its object.
struct TempFolder {
  // The initializer runs before the constructor's body, so the path is set when the folder is
  // created. current_test_info() is null while no test runs, so a TempFolder must be made inside a
  // test.
  fs::path path = ortval::test_files::make_temp_folder(
      std::string("ortval-savedview-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

// Reads in binary so that comparisons see the exact bytes. A file that cannot be opened gives an
// empty string, and the failure then shows in the caller's comparison.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SavedViewCheckFiles, ReferencePlanCheckFoldersAndCaptureNames) {
  TempFolder base;
  // Nothing has been written below the base yet, so the path comes out without the plan having to
  // exist. Index 1 is the 500,000-object plan and 0 the one with 107,904.
  EXPECT_EQ(reference_plan_path(base.path, 1), base.path / "Test/KER-09/Komplex-0.9.6/Bueropark.oplan");
  EXPECT_EQ(reference_plan_path(base.path, 0), base.path / "Test/KER-09/Speicher-0.9.6/Bueropark.oplan");
  // The same counts are the expected sizes in write_reference_plans.cpp; a change there must be
  // made here as well.
  EXPECT_EQ(saved_view_object_count(0), 107904u);
  EXPECT_EQ(saved_view_object_count(1), 500000u);
  // Two checks in a row, then a third.
  const fs::path gpu08 = base.path / "Test/GPU-08";
  // A claim creates its folder, so the next claim finds the name taken and moves on: the plain
  // name first, then -01, then -02.
  for (const char* expected : {"0.9.9-XXL", "0.9.9-XXL-01", "0.9.9-XXL-02"}) {
    auto folder = claim_saved_view_folder(base.path, 0);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, gpu08 / expected);
    EXPECT_TRUE(fs::is_directory(*folder));
  }
  // The other plan has its own name, so the three folders claimed before do not push it to a
  // suffix.
  EXPECT_EQ(*claim_saved_view_folder(base.path, 1), gpu08 / "0.9.9-Komplex");
  // A base whose "Test" is a file: the folder's failure in the system's German sentence.
  TempFolder blocked;
  // The temporary stream closes at the end of this statement, so "Test" is a regular file before
  // the claim tries to create folders below it. This needs a second base, because the first
  // already has "Test" as a folder.
  std::ofstream(blocked.path / "Test") << "x";
  auto refused = claim_saved_view_folder(blocked.path, 0);
  ASSERT_FALSE(refused);
  // The expected sentence is made from the error code, so the test holds in whatever wording
  // folder_error_text gives.
  EXPECT_EQ(refused.error().text,
            grundlage::folder_error_text(std::make_error_code(std::errc::not_a_directory)));
  // The index counts from zero and the name from one, padded to two digits: 0 gives 01, 9 gives
  // 10, and 99 grows to 100 without being cut.
  EXPECT_EQ(check_capture_name(0, "Vorschau"), "01-Vorschau.png");
  EXPECT_EQ(check_capture_name(9, "Modell"), "10-Modell.png");
  EXPECT_EQ(check_capture_name(99, "Modell"), "100-Modell.png");
}

TEST(SavedViewCheckFiles, MeasurementHoldsTheRunsInOrder) {
  TempFolder folder;
  SavedViewRun run;
  run.number = 1;
  run.timing.disk = true;
  run.timing.objects = 107904;
  run.ended_ms = 812.5;
  // 0.25 is exact in binary, so the float still equals the double 0.25 after it has been written
  // and parsed. A value such as 0.7 would not.
  run.saved_yaw = 0.25f;
  run.cache_bytes = 4096;
  run.plan_bytes = 9000000;
  run.revision = {12, "ab"};
  run.gpu_frames = 40;
  const json::Value adapter = json::Object{{"name", std::string("llvmpipe")}};
  ASSERT_TRUE(write_saved_view_measurement(folder.path, adapter, {saved_view_run_to_json(run)}));
  const std::string text = read_text(folder.path / "Messung.json");
  auto parsed = json::parse_value(text);
  ASSERT_TRUE(parsed);
  // A reference into parsed, which must stay alive for the checks below. std::get throws if the
  // root is not an object, and that fails the test too.
  const auto& o = std::get<json::Object>(parsed->data);
  EXPECT_EQ(o.at("adapter"), adapter);
  EXPECT_EQ(o.at("pixel"), json::Value(json::Array{std::uint64_t(1920), std::uint64_t(1200)}));
  EXPECT_EQ(o.at("version"), json::Value(std::string("0.9.9")));
  const auto& runs = std::get<json::Array>(o.at("laeufe").data);
  // Stops the test here when the list is empty, before runs[0] is read.
  ASSERT_EQ(runs.size(), 1u);
  const auto& r = std::get<json::Object>(runs[0].data);
  EXPECT_EQ(r.at("details_und_cache_ms"), json::Value(nullptr));  // the complete view never came
  EXPECT_EQ(r.at("uebernommen_ms"), json::Value(812.5));
  EXPECT_EQ(r.at("gespeicherte_richtung"), json::Value(0.25));
  EXPECT_EQ(r.at("messung"), raum::timing_to_json(run.timing));
  EXPECT_EQ(r.at("revision"), raum::revision_to_json(run.revision));
  // Five of the nine keys are checked above by name; the count also catches a key that is added or
  // dropped among the others.
  EXPECT_EQ(r.size(), 9u);
  // Pretty, two spaces, keys in ascending byte order.
  EXPECT_NE(text.find("{\n  \"adapter\""), std::string::npos);
  // find gives npos for a missing key, so a missing "laeufe" fails here; "pixel" has already been
  // proved present by the lookup above.
  EXPECT_LT(text.find("\"laeufe\""), text.find("\"pixel\""));
}

// EXPECT_EXIT runs the call in a child process, so the test itself goes on after it. Files the
// child writes stay on disk, which is how the parent can check them afterwards. The last argument
// is a pattern matched against the child's stderr.
TEST(SavedViewCheckFiles, AFailureEndsTheProcessWithItsMessage) {
  TempFolder base;
  // Before "Test/GPU-08" exists: the message and exit code 2, no error file.
  EXPECT_EXIT(fail_saved_view_check(base.path, "Referenzdatei im lokalen Prüfarchiv fehlt."),
              ::testing::ExitedWithCode(2),
              "Referenzdatei im lokalen Prüfarchiv fehlt.");
  // The failure must not create the check folder itself; the error file depends on the folder
  // being there already.
  EXPECT_FALSE(fs::exists(base.path / "Test/GPU-08"));
  fs::create_directories(base.path / "Test/GPU-08");
  EXPECT_EXIT(fail_saved_view_check(base.path, "Zeitgrenze beim Öffnen."),
              ::testing::ExitedWithCode(2),
              "Zeitgrenze beim Öffnen.");
  // Unlike the pattern above, this compares the whole file, so an added line break would fail.
  EXPECT_EQ(read_text(base.path / "Test/GPU-08/Fehler.txt"), "Zeitgrenze beim Öffnen.");
}

// One step of the check on an editor whose last opening ended with the given record: each way the opening can
// miss what the check expects, and the record that passes on to the complete view.
TEST(SavedViewCheckStep, AnEndedOpeningIsCheckedAgainstWhatTheRunExpects) {
  using Clock = std::chrono::steady_clock;
  TempFolder folder;
  // The record of a first run that went as expected. The cases start from a copy of it and change
  // what they are about, and the expected messages are built from it too, so it must be filled in
  // before the list.
  raum::Timing good;
  good.disk = true;
  good.objects = 107904;
  good.first_ms = 40;
  good.rotated_ms = 90;
  good.yaw_start = 0.5f;
  struct Case {
    const char* name;
    std::function<void(SavedViewCheckState&, std::optional<raum::Timing>&, std::optional<std::string>&)>
        change;
    std::string failure;  // empty: the step passes and waits for the complete view
  };
  const std::vector<Case> cases = {
      {"no record", [](auto&, auto& t, auto&) { t.reset(); }, "Öffnen fehlgeschlagen · keine Meldung"},
      {"first run from the saved view",
       [](auto&, auto& t, auto&) { t->disk = false; },
       "Darstellung fehlt oder falscher Startpfad · " + raum::timing_text([&] {
         // Repeats the case's change on a copy, so the message must show the record as the step
         // saw it.
         auto x = good;
         x.disk = false;
         return x;
       }())},
      {"preview never turned",
       [](auto&, auto& t, auto&) { t->rotated_ms.reset(); },
       "Darstellung fehlt oder falscher Startpfad · " + raum::timing_text([&] {
         auto x = good;
         x.rotated_ms.reset();
         return x;
       }())},
      {"preview not captured",
       [](auto& c, auto&, auto&) { c.preview_captured = false; },
       "Darstellung fehlt oder falscher Startpfad · " + raum::timing_text(good)},
      {"other object count", [](auto&, auto& t, auto&) { t->objects = 5; }, "Objektzahl 5"},
      {"later run off the saved direction",
       [](auto& c, auto& t, auto&) {
         // One entry in the run list makes this a later run, which should start from the saved
         // view; disk is therefore set to false along with it.
         c.runs.emplace_back(nullptr);
         c.saved_direction_known = true;
         c.saved_direction = 0.7f;
         t->disk = false;
       },
       "Gespeicherte Ansicht wurde nicht geladen · erwartet 0.7, erhalten 0.5"},
      {"later run off a saved direction near zero, both written without an exponent",
       [](auto& c, auto& t, auto&) {
         c.runs.emplace_back(nullptr);
         c.saved_direction_known = true;
         // Default stream output would write this number as 1e-05, so the expected text fails if
         // the message falls back to that form.
         c.saved_direction = 0.00001f;
         t->disk = false;
         t->yaw_start = 1.25f;
       },
       "Gespeicherte Ansicht wurde nicht geladen · erwartet 0.00001, erhalten 1.25"},
      {"later run without its direction",
       [](auto& c, auto& t, auto&) {
         c.runs.emplace_back(nullptr);
         c.saved_direction_known = true;
         t->disk = false;
         t->yaw_start.reset();
       },
       "Blickrichtung fehlt."},
      {"later run in the saved direction, a whole turn apart",
       [](auto& c, auto& t, auto&) {
         c.runs.emplace_back(nullptr);
         c.saved_direction_known = true;
         // The two directions are about 6.28 apart as plain numbers yet point the same way, so the
         // comparison has to take whole turns out first.
         c.saved_direction = 0.5f + float(2 * M_PI);
         t->disk = false;
       },
       ""},
      {"the opening's own failure",
       [](auto&, auto&, auto& e) { e = "Öffnen wurde unterbrochen."; },
       "Öffnen wurde unterbrochen."},
      {"all as expected", [](auto&, auto&, auto&) {}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A passing case turns the 3D mode on and a failing one expects it off. With a shared editor,
    // the whole-turn case would spoil the one after it.
    app::EditorState s;
    studio::ShellState window;  // each run on fresh windows
    studio::ProjectWindows project;
    const studio::ShellParts parts{&window, &project};
    SavedViewCheckState c;
    const auto now = Clock::now();
    c.check_start = now - std::chrono::seconds(5);
    // A set open_start means the opening has already been asked for. With the same now in the
    // frame, the step should get 800 ms.
    c.open_start = now - std::chrono::milliseconds(800);
    c.folder = folder.path;
    c.preview_captured = true;
    std::optional<raum::Timing> t = good;
    std::optional<std::string> error;
    // Must come before the record and error are handed to the window, since the change works on
    // these local copies.
    k.change(c, t, error);
    window.open_timing = t;
    window.open_error = error;
    auto ok = advance_saved_view_check(c, s, parts, {now, 1920, 1200, 1, std::nullopt});
    if (k.failure.empty()) {
      EXPECT_TRUE(ok) << ok.error().text;
      ASSERT_TRUE(c.ended_ms);
      EXPECT_NEAR(*c.ended_ms, 800, 1);
      EXPECT_FALSE(c.complete_ms) << "no 3D pane shows the plan yet";
      EXPECT_TRUE(s.view.three_d_mode) << "the opened plan is shown in 3D";
    } else {
      ASSERT_FALSE(ok);
      EXPECT_EQ(ok.error().text, k.failure);
      EXPECT_FALSE(s.view.three_d_mode);
    }
  }
}

// Before the opening: the time limit, the window size, the captures and an opening that does not run in the
// background.
TEST(SavedViewCheckStep, WindowCapturesAndTheRequestedOpening) {
  using Clock = std::chrono::steady_clock;
  TempFolder folder;
  app::EditorState s;
  studio::ShellState window;  // each run on fresh windows
  studio::ProjectWindows project;
  const studio::ShellParts parts{&window, &project};
  SavedViewCheckState c;
  const auto now = Clock::now();
  c.folder = folder.path;
  // The subfolder "fehlt" is never created, so there is no plan to read at this path.
  c.plan = folder.path / "fehlt" / "Bueropark.oplan";
  // Captures by reference, so changes to c between calls take effect. now stays fixed; time passes
  // for the check when its start is moved back.
  auto step =
      [&](std::int64_t w, std::int64_t h, std::optional<plattform::bild::Image> capture = std::nullopt) {
        return advance_saved_view_check(c, s, parts, SavedViewFrame{now, w, h, 1, std::move(capture)});
      };

  c.check_start = now - std::chrono::seconds(681);
  EXPECT_EQ(step(1920, 1200).error().text, "Zeitgrenze beim Öffnen.");
  c.check_start = now - std::chrono::seconds(10);
  EXPECT_TRUE(step(800, 600));  // asks for the size and waits
  // The same wrong size was accepted as still pending after 10 seconds; after 31 it is a failure.
  c.check_start = now - std::chrono::seconds(31);
  EXPECT_EQ(step(800, 600).error().text, "Fenstergröße 800 × 600 statt 1920 × 1200.");

  // Four bytes a pixel, so the buffers match the stated sizes and the refusal below is about the
  // size alone.
  plattform::bild::Image small{800, 600, std::vector<std::uint8_t>(800 * 600 * 4, 255)};
  plattform::bild::Image right{1920, 1200, std::vector<std::uint8_t>(1920 * 1200 * 4, 128)};
  c.pending_capture = check_capture_name(0, "Vorschau");
  EXPECT_TRUE(step(1920, 1200));  // nothing delivered yet
  EXPECT_TRUE(c.pending_capture);
  EXPECT_EQ(step(1920, 1200, small).error().text, "Bildgröße [800, 600] statt 1920 × 1200.");
  // Set again so that this step has a capture to wait for, whatever the refused picture left
  // behind.
  c.pending_capture = check_capture_name(0, "Vorschau");
  EXPECT_TRUE(step(1920, 1200, right));
  EXPECT_FALSE(c.pending_capture);
  EXPECT_TRUE(fs::is_regular_file(folder.path / "01-Vorschau.png"));

  // Five frames at the run size, then the opening is asked for; a plan that is not read in the background
  // fails the check.
  c.check_start = now;
  // The steps above already ran at the full size, so the count starts afresh: four frames wait and
  // the fifth asks for the opening.
  c.frames_at_size = 0;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(step(1920, 1200));
  EXPECT_FALSE(c.open_start);
  EXPECT_EQ(step(1920, 1200).error().text, "Die Anwendung hat die Projektdatei nicht asynchron geöffnet.");
  // The start time is set even though the opening failed in the same step.
  EXPECT_TRUE(c.open_start);

  // The project workspace between the runs: the start view, empty and without the keyboard.
  window.command_search.text = "Büropark";
  open_project_workspace(s, parts);
  const studio::CommandSearch& shown = window.command_search;
  EXPECT_TRUE(shown.open && !shown.search && !shown.focus_request && shown.text.empty());
}

}  // namespace
