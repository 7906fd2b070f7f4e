#pragma once
// Small pieces of panels around the drawing work and of dialogs outside it: the section view's zoom
// controls and window-detail hint, the selection count, the workpiece's section area, a proposal's change
// line, the room list pane and right-aligned row ends; the project-open progress row and placeholder, the
// plan-book language hint, the handover checksum lines, an optional number row, a type proposal's changes
// and the command search's close row.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ortval::rahmen {

using Body = std::function<void()>;

// Section view zoom: "plus" up to 9.0 by 1.25, "minus" down to 0.7; "Einpassen" resets zoom and pan.
float zoom_in(float zoom);
float zoom_out(float zoom);
std::string zoom_percent_text(float zoom);
void section_zoom_controls(float& zoom, std::array<float, 2>& pan);
void window_detail_hint();
void selection_count_label(std::size_t selected);
// Only with a cut result; brown while the view shows the section, else slate.
void workpiece_section_area_label(std::optional<double> cut_area_m2, bool section_shown);
// "Wand", "Linie", "Kreis", "Tür", "Fenster", "Maß", "Leuchte", "Luftauslass".
std::string_view item_kind_name(std::uint8_t kind);
struct Rgb8 {
  unsigned char r, g, b;
};
void proposal_change_line(std::uint8_t kind, std::string_view status, Rgb8 colour,
                          std::string_view description);
// Uniform rows `row_height` high, 2 points apart, only those in view drawn, inside the caller's scroll area.
void room_list_rows_pane(std::size_t rows, float row_height,
                         const std::function<void(std::size_t row)>& room_row);
// The rest of a row laid out from the right: the section box's axis fields, the profile body row.
void axis_range_row_end(const Body& axis_fields);
void profile_body_row_end(const Body& row_content);

// Project opening.
std::string project_open_progress_text(std::optional<std::uint64_t> revision, std::uint64_t objects);
void project_open_progress_row(std::optional<std::uint64_t> revision, std::uint64_t objects,
                               const Body& navigation_hint);
void project_check_placeholder(float width, float height);

// Plan-book editor: the hint in the plan's language (0 DE, 1 IT, 2 EN, 3 and above FR).
std::string_view plan_language_hint(std::uint8_t language);
void plan_language_hint_block(std::uint8_t language, const Body& language_settings);

// A handover entry's first, fifth, third and fourth text; the second is not shown.
std::vector<std::string_view> site_checksum_order(const std::array<std::string, 5>& texts);
void site_checksum_lines(const std::array<std::string, 5>& texts);

// An optional number of the analysis inputs.
struct DragStyle {
  float speed{};
  int decimals{};
  friend bool operator==(const DragStyle&, const DragStyle&) = default;
};
DragStyle optional_value_drag(std::string_view name, double max);
// The value "Wert setzen" gives: 0 brought into [min, max].
double optional_value_start(double min, double max);
void optional_value_row(std::string_view name, std::optional<double>& value, double max, double min,
                        std::string_view unit);
void optional_value_row_end(std::string_view name, std::optional<double>& value, double max, double min,
                            std::string_view unit);

// The type dialog's "Auftrag und Änderungen": texts, the proposal's change lines and, only when the user
// corrected the proposal, "Korrekturen am Vorschlag" with the corrections.
void type_proposal_changes(std::string_view order, std::string_view message,
                           const std::vector<std::string>& proposed_lines, bool corrections_shown,
                           const std::vector<std::string>& correction_lines);

// The close button and "Strg+K"; `close` holds this frame's click.
void command_search_close_row(bool& close);

// A framed box (10 points of margin, pale fill, 5 points of corner radius) as wide as the layout around
// `content`; show_text_box holds a text at 12 points in ink.
void show_framed_box(const std::function<void()>& content);
void show_text_box(std::string_view text);
// A tool window's title row: the title in semibold ink at 21 points, "Schließen" (hover "Esc") at the right
// end, 5 points of space below. True on a click of "Schließen" in this frame.
bool show_window_title_row(std::string_view title);
// What goes to the outside chat-model account before it is sent: the notice, the payload exactly as sent,
// the tool instruction behind a closed section, and the model line.
struct TransmissionRequest {
  std::string payload, tool_instruction, model;
};
std::string transmission_model_line(std::string_view model);
void show_transmission_payload(const TransmissionRequest& request);

// A byte count as the progress and file lines show it: below 1 MiB in KiB with one decimal ("1024,0 KiB"),
// from 1 MiB on in MiB with two ("1,00 MiB"); decimal comma.
std::string format_byte_size(std::uint64_t bytes);

}  // namespace ortval::rahmen