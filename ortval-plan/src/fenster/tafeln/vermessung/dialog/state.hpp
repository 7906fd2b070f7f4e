#pragma once
// The survey reference window's state between frames and what its pages do with it: the working copy of the
// survey system and its point list text, the review page, adoption or removal as one model change, the
// residual pages, the point converter and the texts all pages share.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/vermessung/bericht.hpp"
#include "ortval-plan/src/daten/vermessung/system.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::vermessung {

enum class SurveyTab : std::uint8_t { reference, points, residuals, convert };

struct SurveyDialogState {
  System system;
  std::optional<System> opening_system;
  std::string point_text, opening_text;
  std::string status;
  bool status_is_error{};
  SurveyTab tab{};
  std::uint64_t residual_row{};
  Triple converter_point{};
  bool grid_to_local{};
  bool open{}, check_page{}, removal{}, example{};
};

// Empty texts, no pairs, the origin on the grid's origin, angle 0, factor 1, entered by hand.
System empty_survey_system();
SurveyDialogState survey_system_dialog_state(const std::optional<System>& project_system);
// Refused with "Zuerst den Planungsauftrag abschließen." while a plan order or a proposal is open.
grundlage::Result<SurveyDialogState> open_survey_window(const app::EditorState& editor);
bool survey_inputs_changed(const SurveyDialogState& s);
// The text is the master copy of the pairs: parsed and, when it reads, taken as the pairs.
grundlage::Result<void> apply_point_list_text(SurveyDialogState& s);
void load_survey_example(SurveyDialogState& s);
void set_survey_status(SurveyDialogState& s, std::string text, bool error);

// A value that rounds to zero prints as zero without a sign; else `decimals` digits and a decimal comma.
std::string format_survey_decimal(double value, int decimals);
// "670000,500000;5160000,000000;262,000000".
std::string format_grid_triple(const Triple& t);

struct RoleStats {
  std::size_t count{};
  double max_horizontal_mm{}, max_height_mm{};
};
RoleStats role_residual_stats(const System& system, PairRole role);
// The nine values of the review table.
std::array<std::string, 9> survey_summary_texts(const System& system);

// The project's survey reference replaced (none: removed) as one model change; refused when it is no longer
// `expected` or a plan order or proposal is open.
grundlage::Result<void> adopt_survey_system(app::EditorState& editor, const std::optional<System>& expected,
                                            std::optional<System> next);

// The window's state as the survey pieces read it: the check page is their confirmation step, the status
// their message (an error status is a shown message). The two list texts are moved out and back, so a
// frame copies no megabyte of text.
stuecke::SurveyDialog lend_survey_dialog(SurveyDialogState& s);
void return_survey_dialog(SurveyDialogState& s, stuecke::SurveyDialog d);
// The first step of "Bezug prüfen": the typed list read into the dialog's pairs.
grundlage::Result<void> read_typed_point_list(SurveyDialogState& s, const std::string& typed);

// The actions of the window: the tab row, "Bezug prüfen", "Bezug entfernen", a dismissal (true: close now),
// the report files of "Bericht sichern …", the point list file of "CSV einlesen …", "Bezug berechnen" and
// "Mit aktuellem Bezug prüfen". Each failure lands in the status line.
void choose_survey_tab(SurveyDialogState& s, SurveyTab tab);
void check_survey_reference(SurveyDialogState& s);
void begin_survey_removal(SurveyDialogState& s);
bool dismiss_survey_window(SurveyDialogState& s);
std::optional<std::vector<ReportFile>> survey_report_files(SurveyDialogState& s);
void read_point_list_file(SurveyDialogState& s, const std::string& path);
void compute_survey_reference(SurveyDialogState& s);
void check_with_current_reference(SurveyDialogState& s);

// The residual page of `residual_row` (pulled back into the list): its first row and its end.
struct ResidualPage {
  std::size_t start{}, end{}, count{};
};
inline constexpr std::size_t residual_page_rows = 40;
ResidualPage residual_page(SurveyDialogState& s);
std::string residual_pager_text(const ResidualPage& page);
void residual_page_back(SurveyDialogState& s);
void residual_page_next(SurveyDialogState& s);

// The converter: the direction switched with the point kept, and the output when placement and point pass.
void set_converter_direction(SurveyDialogState& s, bool grid_to_local);
std::optional<Triple> converter_result(const SurveyDialogState& s);

}  // namespace ortval::vermessung
