#pragma once
// The analysis window's body: header with the five tabs, model line, the result and detail columns, the
// status line and the bottom bar. It changes the window state only; closing, adopting and discarding are
// requests that the editor frame carries out after the frame.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "ortval-plan/src/fenster/bausatz/ausgabeknoepfe/output_buttons.hpp"
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/kennzahlen.hpp"
#include "ortval-plan/src/zustand/analyse/fenster/fenster.hpp"

namespace ortval::analyse {

// `prioritise`: "Lokal priorisieren" was clicked; the host starts the rating (start_local_prioritisation).
enum class AnalysisRequest : std::uint8_t { none, close, discard, adopt, prioritise };

// The three key figures of the zones tab over the chosen storey: count, volume, exterior wall gross.
std::array<std::optional<KeyFigure>, 3> zone_key_figures(const AnalysisWindow& window);

// One line of the gap list: "EG · W17 (1,00 / 2,00) m", "Raum" for a gap without wall.
std::string gap_line(const AnalysisWindow& window, const EnvelopeGap& gap);

// The left column for the window's tab; `height` is the column height.
void show_analysis_results(AnalysisWindow& window, float height);
// The right column for the window's tab; its only change besides the draft's inputs is the chosen zone.
void show_analysis_details(AnalysisWindow& window);
// One input group panel of the draft: header with "Leeren"/"Eingeben", source, version (and date), rows.
void show_input_group(AnalysisWindow& window, std::size_t group);
// Draws one value row under an id made from both numbers, so rows of different groups keep their own
// widget state.
void input_row_scope(std::size_t group, std::size_t row, const std::function<void()>& draw_row);
// The group's "Quelle" (214 px) and "Version" (73 px) text fields side by side.
void show_group_source_fields(Group& group);
// "Datum" and the 124 px sun date field of the draft.
void show_sun_date_field(Settings& draft);

// The left (results, `height` for its plan view) or right (details) column, content `width` − 20 px.
void show_analysis_column(AnalysisWindow& window, bool right, float width, float height);
// The entries of the storey choice: one per storey, labelled as the house labels it; choosing one selects it
// and the first zone of that storey (0 when it has none).
void show_storey_choice_list(std::size_t storey_count, std::size_t& storey, std::size_t& zone,
                             const EnvelopeModel& model, const std::optional<projekt::Book>& project);
// The bottom bar's buttons from the right edge leftwards: "Übernehmen" (only for an unconfirmed draft),
// "Berechnen" (its failure goes to the error line), "Verwerfen" or "Schließen".
void show_analysis_actions(AnalysisWindow& window, bool& adopt, bool& discard);

// `width` and `height`: the window width W and the column height H the editor frame gives; "JSON
// exportieren" asks `save_dialog` for the file name.
AnalysisRequest show_analysis_window(AnalysisWindow& window, float width, float height,
                                     const ausgabeknoepfe::SaveFileDialog& save_dialog);

}  // namespace ortval::analyse
