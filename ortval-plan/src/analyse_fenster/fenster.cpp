/*
 * Keeps the analysis window's state: its own copies of the drawing items and the project, the
 * envelope model derived from them, and a draft of the inputs. Opening fills these, calculating
 * replaces the results and records the run in the draft, and saving writes a model file. Nothing
 * here writes back to the caller's project; a draft that differs from the copied inputs counts as
 * unconfirmed.
 */
#include "ortval-plan/src/analyse_fenster/fenster.hpp"

#include "ortval-plan/src/analyse_bauphysik/modell_datei.hpp"
#include "ortval-plan/src/analyse_eingaben/inputs.hpp"
#include "ortval-plan/src/analyse_huelle/huelle.hpp"
#include "ortval-plan/src/analyse_lauf/lauf.hpp"

namespace ortval::analyse {

// Gives 0 when no zone lies on the storey, and also when there are no zones at all, so the index
// may not be valid in an empty list.
std::size_t first_zone_of_storey(const EnvelopeModel& model, std::size_t storey) {
  for (std::size_t i = 0; i < model.zones.size(); ++i)
    if (model.zones[i].floor == storey) return i;
  return 0;
}

AnalysisWindow open_analysis_window(const gebaeude::Items& items, const gebaeude::Model& project) {
  AnalysisWindow w;
  w.items = items;
  w.project = gebaeude::clone_model(project);
  w.model = analyse_building_envelope(items, project);
  w.draft = project.analysis;
  // Needs the draft and the model set above. Results are computed at opening only if the stored
  // inputs still match the building.
  if (analysis_results_current(w.draft, w.model)) w.results = run_analyses(w.model, w.draft, items, project);
  w.storey = project.house ? std::size_t(project.house->active) : 0;
  w.zone = first_zone_of_storey(w.model, w.storey);
  w.window_open = true;
  return w;
}

bool analysis_draft_unconfirmed(const AnalysisWindow& w) {
  return w.window_open && w.project && !(w.draft == w.project->analysis);
}

std::optional<std::string> calculate_analysis(AnalysisWindow& w) {
  // Both early returns leave the earlier results and messages as they were.
  if (auto problem = validate_analysis_inputs(w.draft)) return problem;
  if (!w.project) return "Kein Modell geladen.";
  w.results = run_analyses(w.model, w.draft, w.items, *w.project);
  // The history restarts from the project's, so calculating repeatedly before confirming does not
  // pile up runs in the draft.
  w.draft.history = w.project->analysis.history;
  record_analysis_run(w.draft, w.model);
  w.information.clear();
  w.error.clear();
  return std::nullopt;
}

void save_analysis_model_file(AnalysisWindow& w, const std::optional<std::string>& chosen) {
  // Outdated results are left out of the file. The pointer refers into the window's own results,
  // which must stay unchanged until the file is written.
  const AnalysisResults* results =
      w.results && analysis_results_current(w.draft, w.model) ? &*w.results : nullptr;
  // The document is built before the file name is asked for, so a refusal never leaves an empty file.
  if (auto text = build_analysis_model_json(w.model, w.draft, results); !text) {
    w.error = text.error().text;
    return;
  }
  // No chosen name means no file is written; this counts as neither success nor failure, so both
  // messages are cleared.
  if (!chosen) {
    w.information.clear();
    w.error.clear();
    return;
  }
  auto saved = write_analysis_model_file(*chosen, w.model, w.draft, results);
  if (!saved) {
    w.error = saved.error().text;
    return;
  }
  w.information = *saved;
  w.error.clear();
}

}  // namespace ortval::analyse
