#pragma once
// Panel pieces of the survey dialogs: the survey reference dialog's head, foot and check, the photo series
// view and adoption foot, the scan station window's panes and foot, and the scan model dialog's tabs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"

namespace ortval::stuecke {

using Body = std::function<void()>;

// The survey dialog "Vermessung": what the pieces read and change of it.
struct SurveyDialog {
  bool open{};
  bool confirm_step{};
  bool removal{};
  std::string message;
  bool message_shown{};
  std::string typed_list;
  std::string stored_list;
  bool system_differs{};  // the edited system differs from the stored one (or an empty default)
};
bool survey_holds_change(const SurveyDialog& d);
// "Bezug prüfen": reads the typed list and checks the edited system (skipped with the removal flag); the
// first failure becomes the shown message, else the confirmation step begins.
void check_survey_reference(SurveyDialog& d,
                            const std::function<grundlage::Result<void>(const std::string&)>& read_list,
                            const std::function<grundlage::Result<void>()>& normalize);
void survey_dialog_heading(const Body& report_row);
void survey_reference_actions(SurveyDialog& d, bool& apply,
                              const std::function<grundlage::Result<void>(const std::string&)>& read_list,
                              const std::function<grundlage::Result<void>()>& normalize);
// "Zurück" in the confirmation step leaves it with the removal flag and the message cleared.
void survey_dialog_footer(SurveyDialog& d, bool& close, bool& apply,
                          const std::function<grundlage::Result<void>(const std::string&)>& read_list,
                          const std::function<grundlage::Result<void>()>& normalize);

// Photo series view: the image list pane of the given size, then the current image's details.
void photo_series_view_columns(float width, float height, const Body& photo_image_list,
                               const Body& photo_image_details);

// Photo series adoption dialog: what "Zum Aufmaß" does.
struct PhotoAdoption {
  bool sub_view{};
  bool editing{};
  bool busy{};
  bool job_result_pending{};
  bool match_step_pending{};
  bool has_match{};
  bool choice_differs{};  // the image choice differs from the stored one
};
enum class Leave : std::uint8_t { leave, ask };
Leave photo_leave_decision(const PhotoAdoption& d);
// Without a matching row only "Zum Aufmaß" is drawn.
void photo_series_adoption_footer(PhotoAdoption& d, bool& leave, bool& confirm, const Body& adoption_row,
                                  const Body& matching_row);

// Scan station window.
// The pick view in the cloud view column (`scan_station_view` draws at the width and height it is given),
// then the side pane framed in its column.
void scan_station_columns(float width, float side_width, float height,
                          const std::function<void(float, float)>& scan_station_view,
                          const Body& scan_station_side_pane);
void scan_station_footer(std::uint8_t mode, bool& sub_step, bool unsaved_inputs, bool& confirm, bool& leave,
                         const Body& scan_adoption_row, const Body& scan_fit_row);

// Scan model dialog: view 0 plan, 1 wall view, 2 placement; display 1 "Maße", 0 "Bild".
struct ScanModelView {
  std::uint8_t view{};
  std::optional<std::uint64_t> plane, wall;
  std::uint8_t display{};
  std::uint8_t selection{};
};
bool scan_model_narrow(float available_width);
// Switching to another view clears the plane and wall, shows the picture and clears the selection byte.
void choose_scan_model_view(ScanModelView& v, std::uint8_t view);
void scan_model_view_tabs(ScanModelView& v, bool narrow);
void scan_model_tool_row(const std::string& title, const Body& scan_tool_row_content);

}  // namespace ortval::stuecke