#pragma once
// The output workspace's central panel: the floor-plan sheet preview with its fit check, the list views
// with summary tiles and a filtered table, and the check list of the project targets.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/ausgabe/output.hpp"
#include "ortval-plan/src/dienste/mengen/schedule.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/korrektur/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/file_commands.hpp"
#include "ortval-plan/src/modell/papier/sheet.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::ausgabe::ui {

// The panel's own view settings and the requests it hands to the host.
struct OutputChecksState {
  float sheet_zoom = 1.0f;
  std::string row_filter;
  bool plan_book_requested = false;                     // "Planbuch …"
  bool room_book_requested = false;                     // "Raumbuch"
  std::optional<ausgabe::CorrectionDialog> correction;  // started by a check list card's "Anpassen …"
};

// button 0 "Verkleinern" (× 0.8), 1 "Einpassen" (back to 1), 2 "Vergrößern" (× 1.25); within 1 … 4.
float zoom_after(float zoom, int button);

// None when the active storey's sheet can be composed, else the composer's message.
std::optional<std::string> sheet_fit_message(const gebaeude::Items& working, const projekt::Book& model,
                                             const ausgabe::Meta& meta);
// The first of 1:20, 1:50, 1:100, 1:200 at which the sheet fits.
std::optional<std::uint32_t> fitting_scale(const gebaeude::Items& working, const projekt::Book& model,
                                           const ausgabe::Meta& meta);

// Rows some cell of which contains the trimmed, lower-case filter; every row for an empty filter; a row
// without cells never.
std::vector<std::size_t> passing_rows(const mengen::ScheduleTable& table, const std::string& filter);
// Per column clamp(characters × 7.5 + 17, 72, 214), widened evenly to fill `available` − 15.
std::vector<float> column_widths(const mengen::ScheduleTable& table, const std::vector<std::size_t>& rows,
                                 float available);

// Up to three tiles in a row, each a third of the width and 49 points high: the 12-point caption shortened
// to the tile, below it the value in semibold 19 points, teal for the first tile.
void summary_tiles(const std::vector<mengen::SummaryLine>& tiles);

// The rows passing the filter in a scroll area of its own per view, under the header row.
void filtered_table(int view, const mengen::ScheduleTable& table, const std::string& filter);

// "Türrohöffnung   ≥ 950 mm         Brüstung   aus".
std::string target_line(const ausgabe::Meta& meta);
std::string no_deviation_text(const ausgabe::Meta& meta);

// The shell's storey picker, drawn in the sheet view's header while the model has a house.
using StoreyPicker = std::function<void(app::EditorState&)>;

// view: 0 sheet, 1 rooms, 2 quantities, 3 openings, 4 check list, 6 layers. shown: the output data on show
// (the draft while one exists).
void show_output_checks_panel(app::EditorState& state, const app::WindowCalls& calls, OutputOrder& order,
                              OutputChecksState& checks, int view, const ausgabe::Meta& shown,
                              const std::vector<ausgabe::Deviation>& deviations,
                              const SaveFileDialog& save_dialog, const StoreyPicker& storey_picker = {});

// The correction a check list card started, in its own window while `checks.correction` holds one: its
// "Übernehmen" commits the proposal as one step ("<opening> geändert. Strg+Z nimmt die Änderung zurück."),
// its "Verwerfen" or closing the window drops it; a refused commit keeps it open with the message posted.
void show_target_correction(app::EditorState& state, OutputChecksState& checks);

}  // namespace ortval::ausgabe::ui