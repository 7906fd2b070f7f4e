/*
 * Takes the survey reference through setting, saving, reloading, export and undo on the sample
 * house, and leaves the results in a newly claimed folder. The editor's document is the shared
 * state: its model and items are captured before the reference goes in, compared after the reload,
 * and the model is compared again after the undo. The first failing step ends the run, and files
 * written up to then stay in the folder.
 */
#include "ortval-plan/src/programm/vermessung/probe/probe.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"

#include <cstdio>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/daten/vermessung/bericht.hpp"
#include "ortval-plan/src/daten/vermessung/fit.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/vermessung/dialog/state.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::vermessung {
namespace {

using grundlage::fail;
using grundlage::Result;
namespace fs = std::filesystem;
namespace json = grundlage::json;

json::Value triple_value(const Triple& t) {
  return json::Array{t[0], t[1], t[2]};
}

}  // namespace

Result<fs::path> create_free_test_folder(const fs::path& base) {
  // The limit of 1000 covers the plain name plus the suffixes 01 to 999. A zero error code means
  // that no system error occurred, so the text reports the names as taken.
  auto run = pruefordner::claim_run_folder(base, pruefordner::stem_then_numbered("0.9.9"), 1000);
  if (run) return *run;
  return fail(run.error() ? grundlage::folder_error_text(run.error()) : "Prüfordner belegt.");
}

json::Value reference_transform_table() {
  json::Array rows;
  for (int k = -12; k <= 12; ++k) {
    // The angle runs from -179.16° to 179.16° and so never reaches a half turn. Even k use scale
    // 1.0 and odd k 0.9996, so both scales meet positive and negative angles.
    const Placement placement{
        {44, -12.65, 7.92}, {38675893.389, 5127637.552, 256.482}, k * 14.93, k % 2 == 0 ? 1.0 : 0.9996};
    for (int i = -8; i <= 8; ++i) {
      // The middle coordinate is quadratic, so the points do not lie on one line: i = -8 gives
      // (-0.008, 145.984, -0.312) and i = 8 gives (0.008, 145.984, 0.312).
      const Triple local{i * 0.001, i * i * 2.281, i * 0.039};
      const Triple grid = grid_from_local(placement, local);
      // The way back starts from the computed grid point, so comparing "rueckweg" with "lokal"
      // shows the round-trip error. The table only records the values and judges none of them.
      rows.emplace_back(json::Object{{"abbildung", json::to_value(placement)},
                                     {"gitter", triple_value(grid)},
                                     {"lokal", triple_value(local)},
                                     {"rueckweg", triple_value(local_from_grid(placement, grid))}});
    }
  }
  return rows;
}

Result<void> run_reference_test(const fs::path& base) {
  auto folder = create_free_test_folder(base);
  if (!folder) return std::unexpected(folder.error());
  // The editor starts as the program's does, with its default project, before the sample house replaces it.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& editor = *started;
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  laserscan::modell::open_sample_house_for_test(editor, std::move(*sample));
  // Captured after the sample house is open and before the reference is set, because the undo at
  // the end must lead back to exactly this state.
  const projekt::Book before_model = gebaeude::clone_model(editor.document.model);
  const gebaeude::Items before_items = editor.document.items;

  System system = example_survey_system();
  TRY(apply_fitted_placement(system));
  TRY(adopt_survey_system(editor, std::nullopt, system));  // refused when the project already has one

  const std::string plan = (*folder / "Vermessung.oplan").string();
  TRY(dateien::save_project_copy(editor, app::WindowCalls{}, plan, "oplan"));
  auto reloaded = modellkern::speicher::load_project_file(plan);
  if (!reloaded) return std::unexpected(reloaded.error());
  // The model is compared with the editor's current one, not with before_model, since the
  // reference is part of it by now. The last comparison shows that setting the reference left the
  // items alone.
  if (!gebaeude::models_equal(reloaded->model, editor.document.model) ||
      !gebaeude::same_items(reloaded->items, editor.document.items) ||
      !gebaeude::same_items(reloaded->items, before_items))
    return fail("Die Geometrie wurde verändert.");

  auto reports = write_survey_reference_json(system);
  if (!reports) return std::unexpected(reports.error());
  auto with_reference =
      ausgabe_export::export_checked_ifc4(reloaded->items, reloaded->model, reloaded->model.meta);
  if (!with_reference) return std::unexpected(with_reference.error());
  // The reference is dropped from a clone, so the reloaded project keeps its own.
  projekt::Book local = gebaeude::clone_model(reloaded->model);
  local.coordinates.reset();
  auto without_reference = ausgabe_export::export_checked_ifc4(reloaded->items, local, local.meta);
  if (!without_reference) return std::unexpected(without_reference.error());

  std::vector<ReportFile> files = std::move(*reports);
  files.push_back({"Wohnhaus.ifc", std::move(with_reference->text)});
  files.push_back({"Wohnhaus-lokal.ifc", std::move(without_reference->text)});
  files.push_back({"Koordinaten.json", json::write_pretty(reference_transform_table())});
  // Nothing is written here until both exports have succeeded; a failed export leaves only
  // "Vermessung.oplan" in the folder.
  for (const ReportFile& file : files)
    TRY(dateien::write_file_atomically((*folder / file.name).string(), file.text));

  // One undo has to take back the whole adoption, so no other undoable command may run between the
  // two.
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (!gebaeude::models_equal(editor.document.model, before_model))
    return fail("Rücknahme des Bezugs fehlgeschlagen.");
  return {};
}

}  // namespace ortval::vermessung
