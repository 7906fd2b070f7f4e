#pragma once
// Layout bodies of two survey dialogs: the camera calibration dialog ("Kameraprofil": two columns or
// pages, and the picker of photos already in the project) and the component sources dialog ("Quellen am
// Bauteil": header, panes and the status line). The rows and panels they place come in as callbacks.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ortval::rahmen {

using Body = std::function<void()>;
// A page's content, given the page's maximum height.
using PageBody = std::function<void(float max_height)>;

// The calibration dialog's layout decisions for an available size.
struct CalibrationLayout {
  bool wide{};  // width ≥ 970: the header's wide form
  bool two_columns{};
  float left{}, right{};  // column widths when two columns
  float height{};         // h: the available height, plus 34 with manual entry
};
CalibrationLayout calibration_layout(bool manual_entry, float width, float height);
// The picker's list area: at most max(height − 110, 95).
float calibration_picker_height(float available_height);

struct CalibrationState {
  bool picking_project_photos{};
  bool manual_entry{};
  std::uint32_t page{};  // one-column layout: 0 image set or input, 1 "Profil und Kontrolle"
};
struct CalibrationParts {
  std::function<void(bool wide)> header;  // "Kameraprofil", "Messfeld", "Werte eingeben", "Projektprofile"
  Body photo_list;                        // the stored photos to choose from
  Body photo_actions;                     // under the list
  Body field_import_row;                  // "Aufnahmen des Messfelds"
  std::function<void(float left, float right, float height)> columns;
  Body pages;                        // the page row of the one-column layout
  PageBody image, values, profiles;  // the three page contents
};
// Without a saved project the photo picker closes as soon as it would be shown. The header may change
// the state: the layout below it follows the state as the header leaves it.
void show_calibration_body(CalibrationState& s, bool project_saved, float width, float height,
                           const CalibrationParts& parts);
void calibration_image_page(float max_height, const PageBody& image);
void calibration_values_page(std::uint32_t page, float max_height, const PageBody& values);
void calibration_profiles_page(float max_height, const PageBody& profiles);

// Component sources dialog.
bool sources_compact(float width);
float sources_pane_width(float width);
void sources_dialog_layout(float width, const std::function<void(bool compact)>& header,
                           const std::function<void(bool compact, float pane_width)>& panes);
struct SourcesStatus {
  bool confirm_discard{};
  std::string message;
  bool message_is_error{};
  bool change_prepared{};
  bool has_evidence{};
  bool check_before_adopt{};
};
enum class StatusTone : std::uint8_t { slate, teal, red };
struct SourcesStatusLine {
  std::string_view text;
  StatusTone tone{};
  friend bool operator==(const SourcesStatusLine&, const SourcesStatusLine&) = default;
};
SourcesStatusLine sources_status(const SourcesStatus& s);
void sources_status_line(const SourcesStatus& s, const Body& buttons);

}  // namespace ortval::rahmen