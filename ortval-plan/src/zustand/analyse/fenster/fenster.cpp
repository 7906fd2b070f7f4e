/*
 * Runs the analysis window on its own copies of the items and the project. Opening builds the
 * envelope model once, and each calculation runs the analyses on the draft against that model and
 * records the run in the draft. Whether results count is decided by comparing draft and model, so
 * results made out of date by an edit are held back from display and export rather than deleted.
 * Only refresh_building_analysis works on the document itself.
 */
#include "ortval-plan/src/zustand/analyse/fenster/fenster.hpp"

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/dienste/analyse/bauphysik/modell_datei.hpp"
#include "ortval-plan/src/modell/analyse/eingaben/eingaben.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/analyse/lauf/lauf.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::analyse {

// A storey without zones and an empty zone list both give 0, so the result is a valid index only
// while the model has zones.
std::size_t first_zone_of_storey(const EnvelopeModel& model, std::size_t storey) {
  for (std::size_t i = 0; i < model.zones.size(); ++i)
    if (model.zones[i].floor == storey) return i;
  return 0;
}

AnalysisWindow open_analysis_window(const gebaeude::Items& items, const projekt::Book& project) {
  AnalysisWindow w;
  w.items = items;
  w.project = gebaeude::clone_model(project);
  w.model = analyse_building_envelope(items, project);
  w.draft = project.analysis;
  // Otherwise the window opens without results until the user calculates.
  if (analysis_results_current(w.draft, w.model)) w.results = run_analyses(w.model, w.draft, items, project);
  w.storey = projekt::active_storey(project);
  w.zone = first_zone_of_storey(w.model, w.storey);
  w.window_open = true;
  return w;
}

bool analysis_draft_unconfirmed(const AnalysisWindow& w) {
  return w.window_open && w.project && !(w.draft == w.project->analysis);
}

std::optional<std::string> calculate_analysis(AnalysisWindow& w) {
  // Both refusals come before any change, so earlier results, messages and the draft stay as they
  // were.
  if (auto problem = validate_analysis_inputs(w.draft)) return problem;
  if (!w.project) return "Kein Modell geladen.";
  w.results = run_analyses(w.model, w.draft, w.items, *w.project);
  // The history starts again from the adopted one before the run is added, so repeated
  // calculations on one draft do not pile up entries.
  w.draft.history = w.project->analysis.history;
  record_analysis_run(w.draft, w.model);
  w.information.clear();
  w.error.clear();
  return std::nullopt;
}

bool analysis_results_shown(const AnalysisWindow& w) {
  return w.results && analysis_results_current(w.draft, w.model);
}

StatusLine analysis_status_line(const AnalysisWindow& w) {
  if (!w.error.empty()) return {w.error, {174, 54, 34}};
  if (!w.information.empty()) return {w.information, {0, 120, 140}};
  // A draft with an empty hash has no recorded state it could be stale against and skips this
  // warning.
  if (!w.draft.model_hash.empty() && !analysis_results_current(w.draft, w.model))
    return {"Ergebnis veraltet. Modell oder Eingaben wurden geändert. Bitte neu berechnen.", {174, 54, 34}};
  for (const Group& g : w.draft.groups)
    if (g.source.size() > 10 && g.source.starts_with("Synthetisch"))
      return {
          "Synthetische Eingaben aktiv. Vor einer Projektentscheidung Quellen und Randbedingungen ersetzen.",
          {80, 101, 123}};
  return {"Entwurf ohne Nachweis. Eingaben gelten für alle Zonen. Fehlende Werte bleiben offen.",
          {80, 101, 123}};
}

// Existing results are not cleared here; the comparison of draft and model decides whether they
// still show.
void insert_example_inputs(AnalysisWindow& w) {
  const Settings example = example_analysis_settings();
  w.draft.groups = example.groups;
  w.draft.date = example.date;
  w.information.clear();
  w.error.clear();
  if (w.tab == AnalysisTab::zones) w.tab = AnalysisTab::envelope;
}

void reset_analysis_window(AnalysisWindow& w) {
  if (!w.project) return;
  const gebaeude::Items items = w.items;
  const projekt::Book project = *w.project;
  // The whole window is replaced, so draft, results, messages, comparison and tab all return to
  // their opening state.
  w = open_analysis_window(items, project);
}

namespace {

// Stale results become a null pointer, so an export is built without them. The pointer reaches
// into the window and holds only until its results are replaced.
const AnalysisResults* current_results(const AnalysisWindow& w) {
  return w.results && analysis_results_current(w.draft, w.model) ? &*w.results : nullptr;
}

}  // namespace

bool analysis_model_file_ready(AnalysisWindow& w) {
  auto text = build_analysis_model_json(w.model, w.draft, current_results(w));
  if (!text) w.error = text.error().text;
  return bool(text);
}

void save_analysis_model_file(AnalysisWindow& w, const std::optional<std::string>& chosen) {
  const AnalysisResults* results = current_results(w);
  // The document is built before the file is made, so a refusal never leaves an empty file.
  if (!analysis_model_file_ready(w)) return;
  // A cancelled dialog clears both lines, but only after the check above, so a refusal shows even
  // when no file was chosen.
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

void refresh_building_analysis(app::Document& state) {
  projekt::Book& project = state.model;
  const gebaeude::Items& items = state.items;
  const netze::Network& n = project.network;
  if (n.points.empty() && n.links.empty() && n.inquiries.empty())
    project.network = netze::build_synthetic_branch_network(project);
  // The envelope is analysed after the network has been filled in. Earlier inputs and history give
  // way to default settings with this one run.
  Settings fresh;
  record_analysis_run(fresh, analyse_building_envelope(items, project));
  project.analysis = std::move(fresh);
}

}  // namespace ortval::analyse
