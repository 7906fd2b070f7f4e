// The control window's requests carried out on the sample house: a confirmation as one undoable model
// change, a stale request refused, and the report package written for a state that is not confirmable.
#include "ortval-plan/src/aufmass_kontrollstand_dialog/control.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/gebaeude_modell/model.hpp"
#include "ortval-plan/src/journal/apply.hpp"
#include "ortval-plan/src/wohnhaus/sample_house.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufmass;
using namespace ortval::aufmass::kontrollstand;

// Feeds twenty made-up laser readings into the sample house and carries control requests out on
// it. Each request is prepared from a view of the editor and then applied to an editor, which must
// still be in the state the view showed. The same request is therefore applied first to an altered
// copy, where it is refused, and then to the untouched editor, where it adds one inspection. After
// an undo, a second request with a folder writes the report instead.
SurveyObservation stretch(int k, double measured_mm) {
  SurveyObservation o;
  o.id = "b" + std::to_string(100 + k);
  o.role = ObservationRole::building;
  o.source = Source::laser;
  o.evidence = "Laser " + std::to_string(k);
  o.location = "Küche";
  o.frame = "Laser";
  o.segment = Points{{2.0 * k, 0, 0}, {2.0 * k + 1, 0, 0}, true};
  o.measured_mm = measured_mm;
  o.sigma_mm = 2;
  return o;
}

TEST(ControlRequests, ConfirmUndoAndReport) {
  app::EditorState editor;
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample) << sample.error().text;
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  gebaeude::Model measured = gebaeude::clone_model(editor.model);
  // k runs from 0 to 19, which gives the ids b100 to b119 and segments from x = 0 to 1, 2 to 3 and
  // so on up to 38 to 39, so neither ids nor places coincide.
  for (int k = 0; k < 20; ++k) measured.survey.observations.push_back(stretch(k, 1001));
  ASSERT_TRUE(app::commit_model_change(editor, editor.items, std::move(measured), false));

  auto view = build_project_control_view(editor, std::nullopt);
  ASSERT_TRUE(view) << view.error().text;
  auto request = prepare_control_request(
      *view, ObservationRole::building, "A. Muster", "2026-12-27", "Stichprobe geprüft", {});
  ASSERT_TRUE(request) << request.error().text;

  // Edited in between: the request no longer fits.
  app::EditorState edited = editor;
  gebaeude::Model changed = gebaeude::clone_model(edited.model);
  // A single reading moved from 1001 to 1002 is enough to make the request stale.
  changed.survey.observations[3].measured_mm = 1002;
  ASSERT_TRUE(app::commit_model_change(edited, edited.items, std::move(changed), false));
  EXPECT_EQ(apply_control_request(*request, edited).error().text,
            "Stand, Belege oder Kontrollumfang haben sich geändert. Bitte neu prüfen.");
  // The refusal must come before any write, so the copy has no inspection.
  EXPECT_TRUE(edited.model.inspections.empty());

  // Taken before the confirmation, because the readings committed above may already have left
  // steps in the history.
  const std::size_t steps = editor.history.undo.size();
  auto note = apply_control_request(*request, editor);
  ASSERT_TRUE(note) << note.error().text;
  EXPECT_EQ(*note, "Gebäude · Alle Messgruppen intern bestätigt. Strg+Z im Plan nimmt den Schritt zurück.");
  ASSERT_EQ(editor.model.inspections.size(), 1u);
  EXPECT_EQ(editor.history.undo.size(), steps + 1);
  // The view is built anew, since the earlier one shows the state before the confirmation.
  EXPECT_TRUE(is_confirmed(build_project_control_view(editor, std::nullopt)->states[0]));
  journal::undo_redo_command(editor, false);
  EXPECT_TRUE(editor.model.inspections.empty());

  // The detail state has no measures, yet its report is written.
  const fs::path dir = fs::temp_directory_path() / ("ortval-control-report-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left.
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto report_view = build_project_control_view(editor, std::nullopt);
  // Name, date and note may stay empty here; the folder as last argument makes this a report
  // request.
  auto report = prepare_control_request(*report_view, ObservationRole::detail, "", "", "", dir.string());
  ASSERT_TRUE(report);
  auto written = apply_control_request(*report, editor);
  ASSERT_TRUE(written) << written.error().text;
  // The files go into a subfolder Masskontrolle of the given folder, and the message names that
  // subfolder.
  EXPECT_EQ(*written, "Kontrollbericht in " + (dir / "Masskontrolle").string());
  for (const char* file : {"Messpunkte.csv", "Pruefstand.json", "Kontrolle.md"})
    EXPECT_TRUE(fs::exists(dir / "Masskontrolle" / file)) << file;
  fs::remove_all(dir);
}

}  // namespace
