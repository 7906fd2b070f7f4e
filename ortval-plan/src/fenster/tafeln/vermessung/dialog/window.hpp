#pragma once
// The survey reference window "Vermessung": header, tab row with the pages "Bezug", "Punktliste",
// "Abweichungen" and "Umrechnen", the review page before adoption or removal, status line and footer, and
// the driver with adoption through `adopt_survey_system` and the dismissal rules.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ortval-plan/src/fenster/tafeln/vermessung/dialog/state.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::vermessung {

// The system's file dialogs, handed in by the editor.
struct SurveyWindowHost {
  std::function<std::optional<std::string>()> choose_point_list;     // filter "Punktliste": csv, txt
  std::function<std::optional<std::string>()> choose_report_folder;  // "Zielordner für die Vermessung"
};

enum class SurveyExit : std::uint8_t { open, closed, adopted };

void show_reference_page(SurveyDialogState& s, float width);
void show_point_list_page(SurveyDialogState& s, const SurveyWindowHost& host);
void show_residual_page(SurveyDialogState& s);
void show_converter_page(SurveyDialogState& s);
void draw_control_summary(const System& system);
// The review page before adoption or removal, scrolled in "Vermessung prüfen" of the height + 40.
void survey_check_list(const SurveyDialogState& s, float width, float height);
// The tab row above the pages, with the button "Beispiel".
void survey_tab_row(SurveyDialogState& state);
// The tab row and the chosen page at the content size; "Bezug" in two columns from 915 points on.
void survey_editing_area(SurveyDialogState& s, const SurveyWindowHost& host, float width, float height);

// "Bericht sichern …" once the folder is known: the package "Vermessung" written there.
void save_survey_report(SurveyDialogState& s, const std::string& folder);

// Once per frame while the window is open. On `adopted` the editor's status line says what changed; on
// either exit the editor drops the state.
SurveyExit show_survey_window(SurveyDialogState& s, app::EditorState& editor, const SurveyWindowHost& host);

}  // namespace ortval::vermessung
