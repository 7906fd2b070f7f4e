// The analysis window's state: opening with and without current inputs, the unconfirmed draft,
// "Berechnen" and the model file export into the information and error lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/zustand/analyse/fenster/fenster.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
namespace fs = std::filesystem;

// Adds window 111 on wall 103, 2 m wide from x = 6 to x = 4, and gives the model the example
// analysis settings.
fixtures::HouseFixture two_storeys() {
  auto f = fixtures::house_of(2, 1);
  f.working.push_back(fixtures::window(111, {6, 10}, {4, 10}, 103));
  f.model.analysis = analyse::example_analysis_settings();
  return f;
}

TEST(AnalysisWindowState, OpensOnTheActiveStoreyAndRunsOnlyCurrentInputs) {
  auto f = two_storeys();
  auto w = analyse::open_analysis_window(f.working, f.model);
  EXPECT_TRUE(w.window_open);
  EXPECT_EQ(w.tab, analyse::AnalysisTab::zones);
  EXPECT_EQ(w.storey, 1u);
  // Guards the index used in the next check: an invalid zone ends the test here instead of reading
  // past the list.
  ASSERT_LT(w.zone, w.model.zones.size());
  EXPECT_EQ(w.model.zones[w.zone].floor, 1u);
  EXPECT_FALSE(w.results);  // never calculated: the stored hashes are empty
  EXPECT_FALSE(analyse::analysis_draft_unconfirmed(w));

  // No value means success; a refusal returns its text.
  ASSERT_EQ(analyse::calculate_analysis(w), std::nullopt);
  ASSERT_TRUE(w.results);
  EXPECT_TRUE(w.results->heat) << w.results->heat.error().text;
  EXPECT_TRUE(analyse::analysis_results_current(w.draft, w.model));
  // The run is recorded in the draft's history, so the draft now differs from the model's stored
  // settings and counts as unconfirmed.
  ASSERT_EQ(w.draft.history.size(), 1u);
  EXPECT_TRUE(analyse::analysis_draft_unconfirmed(w));  // the run is not adopted yet

  // Adopted inputs that are current give results as the window opens.
  f.model.analysis = w.draft;
  // Nothing is calculated explicitly here: the results come with opening, and they equal those of
  // the first window.
  auto again = analyse::open_analysis_window(f.working, f.model);
  ASSERT_TRUE(again.results);
  EXPECT_EQ(*again.results, *w.results);
  EXPECT_FALSE(analyse::analysis_draft_unconfirmed(again));
  again.draft.groups[4].values[0].number.reset();
  EXPECT_TRUE(analyse::analysis_draft_unconfirmed(again));
  // A closed window has nothing left to confirm, even though its draft still differs.
  again.window_open = false;
  EXPECT_FALSE(analyse::analysis_draft_unconfirmed(again));
}

TEST(AnalysisWindowState, CalculationRefusals) {
  auto f = two_storeys();
  auto w = analyse::open_analysis_window(f.working, f.model);
  // The month has one digit where the form JJJJ-MM-TT wants two, so the calculation is refused and
  // leaves no results.
  w.draft.date = "2026-9-21";
  EXPECT_EQ(analyse::calculate_analysis(w), "Sonnendatum als JJJJ-MM-TT eingeben.");
  EXPECT_FALSE(w.results);
  // A window that was never opened on a plan has no model to calculate.
  analyse::AnalysisWindow empty;
  EXPECT_EQ(analyse::calculate_analysis(empty), "Kein Modell geladen.");
}

TEST(AnalysisWindowState, ExportSetsTheLines) {
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-analysefenster");
  auto f = two_storeys();
  auto w = analyse::open_analysis_window(f.working, f.model);
  w.error = "alt";
  // Without a path nothing is reported, but the old error is cleared.
  analyse::save_analysis_model_file(w, std::nullopt);
  EXPECT_EQ(w.information, "");
  EXPECT_EQ(w.error, "");
  const std::string path = (dir / "ORTVAL-Analyse.json").string();
  analyse::save_analysis_model_file(w, path);
  EXPECT_EQ(w.information, "Analysemodell lokal gespeichert · " + path);
  // The file from the first save is still there, so the second save is refused. The error line is
  // set while the information line keeps the earlier success.
  analyse::save_analysis_model_file(w, path);
  EXPECT_EQ(w.error, "Datei existiert. Bitte neuen Namen wählen.");
  EXPECT_EQ(w.information, "Analysemodell lokal gespeichert · " + path);
  w.draft.date = "x";
  analyse::save_analysis_model_file(w, (dir / "b.json").string());
  EXPECT_EQ(w.error, "Sonnendatum als JJJJ-MM-TT eingeben.");
  // The bad date is refused before anything is written, so no partial file remains.
  EXPECT_FALSE(fs::exists(dir / "b.json"));
  // The checks above are all `EXPECT`s, which do not leave the test, so the folder is removed even
  // when one of them fails.
  fs::remove_all(dir);
}

}  // namespace
