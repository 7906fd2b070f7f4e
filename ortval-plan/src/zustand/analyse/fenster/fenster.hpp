#pragma once
// The analysis window's working state: a copy of the items and the project taken when it opened, the
// envelope model, the draft inputs the user edits and adopts or discards, the last run's results and the
// comparison tab. The window never changes the building.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/daten/analyse/ergebnisse/ergebnisse.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/analyse/folgen/vergleich/vergleich.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::analyse {

enum class AnalysisTab : std::uint8_t { zones, envelope, sun, networks, changes };

struct AnalysisWindow {
  std::optional<AnalysisResults> results;
  gebaeude::Items items;
  std::optional<projekt::Book> project;  // none: no model loaded
  ComparisonState comparison;
  Settings draft;
  EnvelopeModel model;
  std::string information;
  std::string error;
  AnalysisTab tab{};
  std::size_t storey{};
  std::size_t zone{};  // index into model.zones
  bool window_open{};
};

// The window as it opens on the working items and the project: results at once when the stored inputs
// are current for the model, the active storey and its first zone.
AnalysisWindow open_analysis_window(const gebaeude::Items& items, const projekt::Book& project);

// The first zone of `storey` in zone-list order, or 0.
std::size_t first_zone_of_storey(const EnvelopeModel& model, std::size_t storey);

// Open, with a project copy, and the draft differs from the adopted inputs.
bool analysis_draft_unconfirmed(const AnalysisWindow& window);

// "Berechnen": runs the analyses on the draft and keeps the run in the draft's history; nothing or the
// message for the error line.
std::optional<std::string> calculate_analysis(AnalysisWindow& window);

// Results present and current for the draft and the model.
bool analysis_results_shown(const AnalysisWindow& window);

struct StatusLine {
  std::string text;
  std::array<std::uint8_t, 3> rgb{};
};
// Error line, information line, stale results, synthetic inputs, else the standing note.
StatusLine analysis_status_line(const AnalysisWindow& window);

// "Beispieldaten einsetzen": the example groups and date into the draft, hashes and history kept; the
// zones tab gives way to the envelope tab.
void insert_example_inputs(AnalysisWindow& window);
// "Zurücksetzen": the window as it opens on its own copies; nothing without a project copy.
void reset_analysis_window(AnalysisWindow& window);

// The project made ready for the building analysis: a project without any network gets the synthetic
// branch network, then its analysis record is renewed to hold the envelope analysis of the active storey.
void refresh_building_analysis(app::Document& state);

// The analysis document can be built; otherwise its refusal is on the error line. "JSON exportieren" asks
// this before it asks for a file name.
bool analysis_model_file_ready(AnalysisWindow& window);

// "JSON exportieren" to `chosen` (none: the save dialog was cancelled): the information line or, on
// failure, the error line.
void save_analysis_model_file(AnalysisWindow& window, const std::optional<std::string>& chosen);

}  // namespace ortval::analyse
