// The UI probe tour as the command line starts it: to its end twice with the same pictures, with the
// external runs of the stand-in solver, and ending with the run's error when no solver is given.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Grundlage/messages/system_error.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/state/state.hpp"
#include "ortval-study/src/ui/tour/tour.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::ui::tour {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream b;
  b << in.rdbuf();
  return b.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class Tour : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::temp_path(
        "tour-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    setenv("ORTVAL_BP_HOME", (root / "home").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ORTVAL_BP_HOME");
    unsetenv("ORTVAL_BP_SOLVER");
    unsetenv("ORTVAL_BP_SOLVER_SHA256");
    fs::remove_all(root);
  }
  fs::path root;
};

TEST_F(Tour, RunsToItsEndAndDrawsTheSamePicturesTwice) {
  auto first = run_ui_probe_tour((root / "eins").string(), false);
  ASSERT_TRUE(first) << first.error().text;
  const std::string report = read_text(root / "eins" / "Bedienpruefung.txt");
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.back(), '\n');
  const auto lines = lines_of(report);
  EXPECT_EQ(lines.front(), "01-Gebaeude · 1440 × 900 · Model");
  EXPECT_EQ(lines.back(), "Ende · OK");
  // Every page reached by its navigation entry, in German and then in Italian.
  const std::set<std::string> all(lines.begin(), lines.end());
  for (std::size_t i = 0; i < study::page_count; ++i)
    for (auto [lang, tag] : {std::pair{records::Lang::de, "De"}, std::pair{records::Lang::it, "It"}})
      EXPECT_TRUE(
          all.count("OK · " + std::string(study::page_title(study::StudyPage(i), lang)) + " · " + tag))
          << i << tag;
  for (const char* check : {"OK · Hilfe F1",
                            "OK · Projekt speichern",
                            "OK · Deutsch",
                            "OK · Italiano",
                            "OK · F-21 Tastatureingabe · 2100 mm",
                            "OK · Neu berechnen per Schaltfläche",
                            "OK · Freier Wandabschnitt und neue Öffnung"})
    EXPECT_TRUE(all.count(check)) << check;

  // Each screenshot line has its picture, and its twin in the other language's folder.
  std::size_t shots = 0;
  for (const std::string& line : lines) {
    if (line.find(" × ") == std::string::npos) continue;
    ++shots;
    const std::string name = line.substr(0, line.find(" · "));
    EXPECT_TRUE(fs::is_regular_file(root / "eins" / (name + ".png"))) << name;
    EXPECT_TRUE(fs::is_regular_file(root / "eins" / "IT" / (name + ".png")) ||
                fs::is_regular_file(root / "eins" / "DE" / (name + ".png")))
        << name;
  }
  EXPECT_GE(shots, 30u);
  EXPECT_TRUE(fs::is_regular_file(root / "eins" / "Esempio.ortvalbp"));

  auto second = run_ui_probe_tour((root / "zwei").string(), false);
  ASSERT_TRUE(second) << second.error().text;
  std::size_t compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(root / "eins")) {
    if (e.path().extension() != ".png") continue;
    ++compared;
    // The test bench shows the measured computing time of each method, the one thing that differs by run.
    if (e.path().filename() == "20-Pruefstand.png") continue;
    const fs::path twin = root / "zwei" / fs::relative(e.path(), root / "eins");
    EXPECT_TRUE(read_text(e.path()) == read_text(twin)) << e.path();
  }
  EXPECT_EQ(compared, 2 * shots);
}

TEST_F(Tour, ExternalRunsWithTheStandInSolver) {
  setenv("ORTVAL_BP_SOLVER", HYGRO_STANDIN, 1);
  setenv("ORTVAL_BP_SOLVER_SHA256", engine::file_sha256_hex(HYGRO_STANDIN)->c_str(), 1);
  auto done = run_ui_probe_tour((root / "solver").string(), true);
  ASSERT_TRUE(done) << done.error().text;
  const std::string report = read_text(root / "solver" / "Bedienpruefung.txt");
  EXPECT_NE(report.find("OK · Hygro Rückkehr"), std::string::npos);
  EXPECT_NE(report.find("3D-Hygro · 1440 × 900 · Hygro"), std::string::npos);
  std::size_t runs = 0;
  for (const auto& e : fs::directory_iterator(root / "solver" / "Laeufe")) runs += e.is_directory();
  EXPECT_EQ(runs, 2u);
}

TEST_F(Tour, WithoutASolverTheRunsErrorEndsItBeforeAnyPicture) {
  setenv("ORTVAL_BP_SOLVER", (root / "kein-solver").c_str(), 1);
  auto failed = run_ui_probe_tour((root / "ohne").string(), true);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, engine::text_no_solver);
  EXPECT_FALSE(fs::exists(root / "ohne" / "Bedienpruefung.txt"));
  EXPECT_FALSE(fs::exists(root / "ohne" / "01-Gebaeude.png"));
}

// A test folder that cannot be made ends the tour with the folder's own German text, before anything runs.
TEST_F(Tour, AFolderThatCannotBeMadeEndsItWithItsText) {
  std::ofstream(root / "datei") << "x";
  auto failed = run_ui_probe_tour((root / "datei" / "probe").string(), false);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text,
            grundlage::folder_error_text(std::make_error_code(std::errc::not_a_directory)));
  EXPECT_NE(failed.error().text.find("Ordner"), std::string::npos) << failed.error().text;
}

}  // namespace
}  // namespace studie::ui::tour
