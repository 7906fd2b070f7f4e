// The measurement control self-test: the synthetic measures around the 95 % threshold, the run folder, a
// save step that finds an extra revision, and a run on the sample house in a temporary base folder.
#include "ortval-plan/src/programm/aufmass/kontrollstand/probe/probe.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufmass;
using namespace ortval::aufmass::kontrollstand;

struct TempBase {
  fs::path path = test_files::make_temp_folder("kontrollprobe");
  ~TempBase() { fs::remove_all(path); }
};

app::EditorState sample_editor() {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  EXPECT_TRUE(sample) << sample.error().text;
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  return editor;
}

TEST(ControlProbe, SyntheticMeasuresAroundTheThreshold) {
  auto set = synthetic_control_observations(ObservationRole::detail, 1);
  ASSERT_TRUE(set);
  ASSERT_EQ(set->size(), 20u);
  EXPECT_EQ((*set)[7].id, "CTRL-07");
  EXPECT_EQ((*set)[7].location, "Fassade · Feld 08");
  EXPECT_EQ((*set)[0].measured_mm, 3000 - 5.1);
  EXPECT_EQ((*set)[19].measured_mm, 3000 - 5.0);
  EXPECT_FALSE(synthetic_control_observations(ObservationRole::fabrication, 1));

  // One miss and the boundary measure in target: 95 %, confirmable; two misses: 90 %, refused.
  for (ObservationRole role : {ObservationRole::building, ObservationRole::detail}) {
    for (std::size_t n : {std::size_t{1}, std::size_t{2}}) {
      app::EditorState editor = sample_editor();
      projekt::Book changed = gebaeude::clone_model(editor.document.model);
      changed.survey.observations = *synthetic_control_observations(role, n);
      ASSERT_TRUE(app::commit_model_change(editor, editor.document.items, std::move(changed), false));
      EXPECT_EQ(prepare_test_confirmation(editor, role).has_value(), n == 1) << int(role) << " " << n;
    }
  }
}

TEST(ControlProbe, RunFolderAndSaveSteps) {
  TempBase base;
  for (int i = 1; i <= 5; ++i) fs::create_directories(base.path / ("0.9.9-0" + std::to_string(i)));
  auto run = create_control_run_folder(base.path);
  ASSERT_TRUE(run) << run.error().text;
  EXPECT_EQ(run->filename(), "0.9.9-06");
  // A test folder that cannot be made gives the system's own text, without another module's prefix.
  std::ofstream(base.path / "Datei") << "x";
  auto blocked = create_control_run_folder(base.path / "Datei" / "AUF-16");
  ASSERT_FALSE(blocked);
  EXPECT_FALSE(blocked.error().text.empty());
  EXPECT_EQ(blocked.error().text.find("Mediendepot"), std::string::npos) << blocked.error().text;

  app::EditorState editor = sample_editor();
  const fs::path plan = *run / "Kontrollen.oplan";
  // The first save is revision 1: a step that expects another revision fails.
  auto early = save_and_verify_step(editor, *run / "Vorab.oplan", 2);
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error().text, "Prüfstand 2 verändert.");
  EXPECT_TRUE(save_and_verify_step(editor, plan, 1));
}

// The run keeps what it wrote; only a finished run names itself in "Letzter-Test.txt".
TEST(ControlProbe, RunOnTheSampleHouse) {
  TempBase base;
  auto r = run_measurement_control_test(base.path / "AUF-16");
  if (!r) RecordProperty("ended", r.error().text);
  const fs::path run = base.path / "AUF-16" / "0.9.9-01";
  EXPECT_TRUE(fs::is_regular_file(run / "Kontrollen.oplan"));
  EXPECT_TRUE(fs::is_directory(run / "Gebaeude"));
  EXPECT_TRUE(fs::is_directory(run / "Tuer"));
  EXPECT_EQ(fs::exists(base.path / "AUF-16" / "Letzter-Test.txt"), r.has_value());
  if (r) {
    for (const char* p :
         {"Detail", "VorOrt", "Versetzt", "Ruecknahme", "Haus-19", "Haus-18", "Anschluss-19", "Anschluss-18"})
      EXPECT_TRUE(fs::is_directory(run / p)) << p;
  }
}

}  // namespace

namespace {

// The tour's four control windows: the building list on a fresh sample house, fabrication at the measuring
// place, the detail confirmation form filled in, the detail confirmed first (on the sample's own practice
// measure, then on a field book of synthetic measures); unknown stations and open work are refused, and a
// refusal keeps the window as it was.
TEST(ControlProbe, TourStationsOpenTheControlWindow) {
  app::EditorState editor;
  std::unique_ptr<aufnahme::ControlDialog> window;
  ASSERT_TRUE(control_window_tour_station(editor, window, '4'));
  EXPECT_EQ(editor.document.project_title, "Wohnhaus mit Anbau");
  auto sample_detail = control_window_tour_station(editor, window, '7');
  ASSERT_TRUE(sample_detail) << sample_detail.error().text;
  ASSERT_TRUE(window);
  EXPECT_EQ(window->role, ObservationRole::detail);

  auto observations = synthetic_control_observations(ObservationRole::detail, 0);
  ASSERT_TRUE(observations);
  projekt::Book measured = gebaeude::clone_model(editor.document.model);
  measured.survey.observations = std::move(*observations);
  ASSERT_TRUE(app::commit_model_change(editor, editor.document.items, std::move(measured), false));
  for (char station : {'5', '6', '7'}) {
    auto ok = control_window_tour_station(editor, window, station);
    ASSERT_TRUE(ok) << station << ": " << ok.error().text;
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role, station == '5' ? ObservationRole::fabrication : ObservationRole::detail)
        << station;
    EXPECT_EQ(window->view_mode, station != '6') << station;
    EXPECT_EQ(window->confirming, station == '6') << station;
    EXPECT_EQ(window->name, station == '6' ? "Interne Übungsprüfung" : "") << station;
  }
  EXPECT_EQ(editor.document.model.inspections.size(), 2u)
      << "the sample's detail state and the synthetic one, once each";

  EXPECT_EQ(control_window_tour_station(editor, window, '8').error().text, "Unbekannte Ansicht.");
  editor.project_view.open_proposal = app::PlanProposal{};
  EXPECT_EQ(control_window_tour_station(editor, window, '4').error().text,
            "Bitte zuerst die aktuelle Bearbeitung abschließen.");
  EXPECT_EQ(window->role, ObservationRole::detail) << "kept from station 7";
}

}  // namespace
