// The built-in transitions run: the whole road up to the stored plans of the other check runs (absent here,
// or the plan the depth-map run's record names), the run folders it takes, and a plan without point sources.
#include "ortval-plan/src/programm/uebergaenge/probe/probe.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/laserscan/station/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/fenster/tafeln/aufnahme/dialog/support/sample_manifest.hpp"

namespace {
using namespace ortval::uebergaenge;
namespace fs = std::filesystem;

TEST(TransitionRun, GoesAsFarAsTheStoredPlansAndKeepsEveryRun) {
  const ortval::test_files::TempFolder base("uebergaenge_rundgang");
  const fs::path tests = base / "AUF-10";
  fs::create_directories(tests);

  // No other check run has left a plan in this folder, so the run must fail, but late: the
  // expectations below show how far it came.
  auto first = run_transition_test(tests);
  ASSERT_FALSE(first);
  // Everything before the bound probes ran: the reports, the store with its four revisions.
  const fs::path run = tests / "Rundgang-0.9.9";
  for (const char* report : {"Vollstaendig", "Warnung", "Luecke"})
    EXPECT_TRUE(fs::exists(run / report / "Aufnahmebereiche.json")) << report << ": " << first.error().text;
  EXPECT_TRUE(fs::exists(run / "Vollstaendig" / "Arbeitsstand.ply"));
  EXPECT_FALSE(fs::exists(run / "Luecke" / "Arbeitsstand.ply")) << "a network with gaps has no common sample";
  EXPECT_TRUE(fs::exists(run / "Rundgang.oplan"));
  // Neither the photo probe's output folder nor "Letzter-Rundgang.txt" may exist after this failed
  // run.
  EXPECT_FALSE(fs::exists(run / "Bild"));
  EXPECT_FALSE(fs::exists(tests / "Letzter-Rundgang.txt"));

  // A stored plan without point sources ends the probe.
  EXPECT_EQ(run_bound_source_probe(
                (run / "Rundgang.oplan").string(), run / "Bild", false, grundlage::new_cancel_flag())
                .error()
                .text,
            "Keine Punktquelle vorhanden.");

  // The depth-map run's record leads the photo probe to the plan it names: here one without point sources.
  fs::create_directories(tests / "0.9.9-02");
  fs::copy_file(run / "Rundgang.oplan", tests / "0.9.9-02" / "Tiefen.oplan");
  // The record is the bare folder path without a line end. The temporary stream closes at the end
  // of the statement, so the text is in the file before the next run reads it.
  std::ofstream(tests / "Letzte-Probe.txt", std::ios::binary) << (tests / "0.9.9-02").string();
  auto second = run_transition_test(tests);
  ASSERT_FALSE(second);
  // The same message as in the direct probe call above, which shows that the run followed the
  // record to "Tiefen.oplan" and failed on that plan.
  EXPECT_EQ(second.error().text, "Keine Punktquelle vorhanden.");
  EXPECT_TRUE(fs::is_directory(tests / "Rundgang-0.9.9-01"));
  // A plain file blocks a number just as a folder does, so with the bare name and -01 taken by the
  // two runs, the next free one is -03.
  std::ofstream(tests / "Rundgang-0.9.9-02") << "belegt";
  EXPECT_EQ(transition_run_folder(tests).value(), tests / "Rundgang-0.9.9-03");
  // Starts at 4 since the call above has already made -03. %02d is a minimum width: 4 gives -04
  // and 100 gives -100, and after -999 there is no further name.
  for (int n = 4; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "Rundgang-0.9.9-%02d", n);
    fs::create_directory(tests / name);
  }
  EXPECT_TRUE(fs::is_directory(tests / "Rundgang-0.9.9-100"));
  EXPECT_EQ(transition_run_folder(tests).error().text, "Kein freier Prüfordner.");
  fs::remove_all(tests.parent_path());
}

// write_report_files makes the folder itself: it may not exist yet, but its parent must.
TEST(TransitionRun, ReportFilesNeedAFreshFolder) {
  const ortval::test_files::TempFolder folder_temp("uebergaenge_berichtdateien");
  const std::filesystem::path folder = folder_temp / "Bericht";
  ASSERT_TRUE(write_report_files(folder, {{"a.txt", "1"}, {"b.csv", "2"}}));
  std::ifstream in(folder / "b.csv");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "2");
  auto again = write_report_files(folder, {{"a.txt", "1"}});
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().text.starts_with("Lokales Mediendepot · ")) << again.error().text;
  // With an empty file list there is nothing to write, so the refusal comes from the missing
  // parent folder.
  EXPECT_FALSE(write_report_files(folder / "fehlt" / "tiefer", {}));
}

// A stored plan whose only point source is a real LAS scan with its original in the plan's depot.
TEST(TransitionRun, BoundScanProbeUsesTheOriginalRows) {
  namespace laserscan = ortval::laserscan;
  const ortval::test_files::TempFolder folder_temp("uebergaenge_scanprobe");
  const std::filesystem::path folder = folder_temp.path();
  fs::create_directories(folder);
  const std::string las =
      std::string(ORTVAL_SOURCE_DIR) + "/Duzurazoruz/tests/data/pointclouds/100-points.las";
  auto flag = grundlage::new_cancel_flag();
  // The hash from this opening ties the pieces together: the scan record, the capture's entry in
  // the study and the file name in the depot all use it.
  auto opened = laserscan::open_scan_source(
      laserscan::local_source_from_path(las).value(), laserscan::Unit::metre, flag);
  ASSERT_TRUE(opened) << opened.error().text;

  ortval::app::EditorState editor;
  auto house = ortval::wohnhaus::build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  laserscan::modell::open_sample_house_for_test(editor, std::move(*house));
  editor.document.model.scans = {laserscan::Record{
      laserscan::Scan{opened->hash, opened->info}, std::nullopt, laserscan::Local{{0, 0, 0}, 0}}};
  auto study = std::make_shared<ortval::aufnahme::Study>();
  study->data = ortval::aufnahme::testing::sample_manifest();
  // Turns the sample's first capture into the scan: name, type and byte count fit the LAS file,
  // and width and height are 0 as there is no picture size. The reference stays valid only while
  // captures isn't resized.
  ortval::aufnahme::Capture& capture = study->data.captures[0];
  capture.name = "Halle.las";
  capture.ext = "las";
  capture.bytes = opened->info.bytes;
  capture.width = capture.height = 0;
  study->data.controls.clear();
  study->hashes[capture.id] = opened->hash;
  editor.document.model.media = {study};
  const std::string plan = (folder / "Aufmass.oplan").string();
  // The depot stands beside the plan under its full name plus ".Daten", here
  // "Aufmass.oplan.Daten", and holds the original under its hash plus ".bin".
  fs::create_directories(plan + ".Daten");
  fs::copy_file(las, plan + ".Daten/" + opened->hash + ".bin");
  // Scan record and media must be in the document before this call, as the probe gets only the
  // path of the saved plan.
  auto saved = ortval::dateien::save_project_copy(editor, ortval::app::WindowCalls{}, plan, "oplan");
  ASSERT_TRUE(saved) << saved.error().text;

  auto probe = run_bound_source_probe(plan, folder / "Scan", true, flag);
  ASSERT_TRUE(probe) << probe.error().text;
  EXPECT_TRUE(fs::exists(folder / "Scan" / "Arbeitsstand.ply"));
  std::ifstream origins(folder / "Scan" / "Punktherkunft.csv");
  const std::string text(std::istreambuf_iterator<char>(origins), {});
  EXPECT_NE(text.find(";Gebundene Probe;Scan;"), std::string::npos) << "the scan's own points in the sample";
  // The same plan asked for a photo instead of a scan: with the flag false the LAS capture must be
  // refused.
  EXPECT_EQ(run_bound_source_probe(plan, folder / "Bild", false, flag).error().text, "Falscher Belegtyp.");
  fs::remove_all(folder);
}

// The scan check run's newest plan is what the run binds as its scan source.
TEST(TransitionRun, BindsThePlanOfTheLastScanRun) {
  const ortval::test_files::TempFolder base_temp("uebergaenge_scanlauf");
  const std::filesystem::path base = base_temp.path();
  const fs::path scans = base / "Test" / "AUF-09";
  // Before the first scan run the answer is a fallback path; nothing exists there yet.
  EXPECT_EQ(last_scan_test_plan(scans), scans / "0.9.7-01" / "Aufmass.oplan");
  auto run = ortval::laserscan::run_scan_test(base);
  ASSERT_TRUE(run) << run.error().text;
  EXPECT_EQ(last_scan_test_plan(scans), *run / "Aufmass.oplan");
  auto probe = run_bound_source_probe(
      last_scan_test_plan(scans).string(), base / "Scan", true, grundlage::new_cancel_flag());
  ASSERT_TRUE(probe) << probe.error().text;
  EXPECT_TRUE(fs::exists(base / "Scan" / "Arbeitsstand.ply"));
  fs::remove_all(base);
}

}  // namespace
