// The files of the saved-view check: where the reference plan and the check folder are, how its
// measurement reads, and how a failure ends the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ortval-plan/src/raum_messfenster/saved_view_check.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum::messfenster;
namespace fs = std::filesystem;
namespace json = grundlage::json;

// The path joins the process id and the running test's name, so tests running side by side do not
// share a folder. current_test_info() is null outside a running test, so this type can only be
// created inside a test body.
struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("ortval-savedview-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

// Binary mode keeps the bytes as they were written, which the exact comparisons below rely on. A
// file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SavedViewCheckFiles, ReferencePlanCheckFoldersAndCaptureNames) {
  TempFolder base;
  // Nothing exists below the base folder yet, so the paths are composed without looking for the
  // plan.
  EXPECT_EQ(reference_plan_path(base.path, 1), base.path / "Test/KER-09/Komplex-0.9.6/Bueropark.oplan");
  EXPECT_EQ(reference_plan_path(base.path, 0), base.path / "Test/KER-09/Speicher-0.9.6/Bueropark.oplan");
  EXPECT_EQ(saved_view_object_count(0), 107904u);
  EXPECT_EQ(saved_view_object_count(1), 500000u);
  // Two checks in a row, then a third.
  const fs::path gpu08 = base.path / "Test/GPU-08";
  // Creating each returned folder is what moves the next choice on. With the same arguments an
  // empty base gives "0.9.9-XXL", then "-01" once that exists, then "-02".
  for (const char* expected : {"0.9.9-XXL", "0.9.9-XXL-01", "0.9.9-XXL-02"}) {
    auto folder = choose_saved_view_folder(base.path, 0);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, gpu08 / expected);
    fs::create_directories(*folder);
  }
  // The three XXL folders do not count against the other kind, which still gets its name without a
  // suffix.
  EXPECT_EQ(*choose_saved_view_folder(base.path, 1), gpu08 / "0.9.9-Komplex");
  // The index counts from zero and is written plus one, padded to two digits: 0 gives 01, 9 gives
  // 10, and 99 widens to 100.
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
  // 0.25 and 812.5 have exact binary forms, so the comparisons after parsing need no tolerance.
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
  const auto& o = std::get<json::Object>(parsed->data);
  EXPECT_EQ(o.at("adapter"), adapter);
  EXPECT_EQ(o.at("pixel"), json::Value(json::Array{std::uint64_t(1920), std::uint64_t(1200)}));
  EXPECT_EQ(o.at("version"), json::Value(std::string("0.9.9")));
  const auto& runs = std::get<json::Array>(o.at("laeufe").data);
  ASSERT_EQ(runs.size(), 1u);
  const auto& r = std::get<json::Object>(runs[0].data);
  EXPECT_EQ(r.at("details_und_cache_ms"), json::Value(nullptr));  // the complete view never came
  EXPECT_EQ(r.at("uebernommen_ms"), json::Value(812.5));
  EXPECT_EQ(r.at("gespeicherte_richtung"), json::Value(0.25));
  EXPECT_EQ(r.at("messung"), raum::timing_to_json(run.timing));
  EXPECT_EQ(r.at("revision"), raum::revision_to_json(run.revision));
  // Pins the whole key set: only five keys are read above, so an added or dropped one is noticed
  // here.
  EXPECT_EQ(r.size(), 9u);
  // Pretty, two spaces, keys in ascending byte order.
  EXPECT_NE(text.find("{\n  \"adapter\""), std::string::npos);
  // A missing "laeufe" would give npos and fail the comparison; "pixel" is known to be present
  // from the lookup above.
  EXPECT_LT(text.find("\"laeufe\""), text.find("\"pixel\""));
}

// EXPECT_EXIT runs the call in a child process and matches the text against its stderr. The
// child's exit skips the destructor of its TempFolder, so what it wrote is still on disk for the
// parent to read.
TEST(SavedViewCheckFiles, AFailureEndsTheProcessWithItsMessage) {
  TempFolder base;
  // Before "Test/GPU-08" exists: the message and exit code 2, no error file.
  EXPECT_EXIT(fail_saved_view_check(base.path, "Referenzdatei im lokalen Prüfarchiv fehlt."),
              ::testing::ExitedWithCode(2), "Referenzdatei im lokalen Prüfarchiv fehlt.");
  EXPECT_FALSE(fs::exists(base.path / "Test/GPU-08"));
  fs::create_directories(base.path / "Test/GPU-08");
  EXPECT_EXIT(fail_saved_view_check(base.path, "Zeitgrenze beim Öffnen."), ::testing::ExitedWithCode(2),
              "Zeitgrenze beim Öffnen.");
  EXPECT_EQ(read_text(base.path / "Test/GPU-08/Fehler.txt"), "Zeitgrenze beim Öffnen.");
}

}  // namespace
