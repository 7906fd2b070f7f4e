#pragma once
// Pieces of the survey side's windows: the coordinate transitions window's footer, summary head, view
// choice and list pane; the photo series window's footer, image pane, pair summary, scale entry row and
// pane layout; the survey coordinate window's layout and panes, the scan station pane, the point-cloud
// distance readout and the capture import window's list and detail panes. Button rows and contents that
// belong to the windows come in as callbacks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ortval::rahmen {

using Body = std::function<void()>;

// What a window's footer shows, the first that applies.
enum class FooterState : std::uint8_t { job, replace, discard, status };

// Coordinate transitions window.
struct TransitionFooterState {
  bool job_running{};
  bool replacement_pending{};
  bool confirm_discard{};
  std::string status;
  bool status_is_error{};
};
FooterState transition_footer_state(const TransitionFooterState& s);
// The status line: the text, or the default sentence while it is empty; red only for a non-empty error.
std::string_view transition_status_text(const TransitionFooterState& s);
bool transition_status_red(const TransitionFooterState& s);
struct TransitionFooterRows {
  Body job_row;          // progress and "Stoppen"
  Body replace_actions;  // "Zurück", "Entwurf ersetzen"
  Body discard_actions;  // "Weiter prüfen", "Entwurf verwerfen"
  Body input_actions;    // "Eingabe abbrechen", "Zur Übersicht", "Zum Aufmaß"
};
void show_transition_footer(const TransitionFooterState& s, const TransitionFooterRows& rows);

struct TransitionSummary {
  std::uint32_t failed_checks{}, linked_areas{}, control_points{}, control_points_within_20mm{};
};
std::string transition_areas_text(const TransitionSummary& s, std::size_t areas);
std::string transition_controls_text(const TransitionSummary& s);
void transition_summary_head(const TransitionSummary& s, std::size_t areas, bool compact,
                             std::uint8_t& view_mode);
// 0 "Grundriss", 1 "Schnitt".
void transition_view_choice(std::uint8_t& view_mode);
void transition_list_pane(float width, float max_height, const Body& plan_list);

// Photo series window.
struct PhotoSeriesFooterState {
  bool job_running{};
  bool confirmation_pending{};  // the discard question or a pending change of the selection
  std::string status;
  bool status_is_error{};
};
FooterState photo_series_footer_state(const PhotoSeriesFooterState& s);
std::string_view photo_series_status_text(const PhotoSeriesFooterState& s);
struct PhotoSeriesFooterRows {
  Body stop_row;         // "Stoppen"
  Body discard_actions;  // "Bildauswahl verwerfen?", "Weiter prüfen", "Verwerfen"
  Body series_actions;   // "Zur Auswahl", "Zum Aufmaß"
};
void show_photo_series_footer(const PhotoSeriesFooterState& s, const PhotoSeriesFooterRows& rows);
std::string photo_image_count_text(std::size_t images, std::size_t connected);
void photo_series_image_pane(float width, std::size_t images, std::size_t connected, float height,
                             const Body& image_list);
struct PairStatistics {
  std::size_t pairs{}, left_out{};
  double motion_px{};
  bool plane_or_rotation{};
};
std::string pair_active_text(const PairStatistics& p);
std::string pair_motion_text(const PairStatistics& p);
void photo_pair_summary(const PairStatistics& p);
// "{kind} · {a}–{b}"; kinds 0 "Skalierung", 1 "Kontrolle Gebäude", 2 "Kontrolle Detail".
std::string scale_entry_text(std::uint8_t kind, std::uint64_t mark_a, std::uint64_t mark_b);
void scale_entry_row(std::uint8_t kind, std::uint64_t mark_a, std::uint64_t mark_b, const Body& actions);
void photo_series_two_panes(float first_width, float second_width, float height, const Body& first_pane,
                            const Body& depth_map);
void depth_map_pane(float width, float max_height, const Body& depth_map);
void scale_columns_panes(std::size_t column, float max_height, const Body& scale_column);

// Survey coordinate window.
bool survey_two_panes_shown(float available_width, std::uint8_t tab);
struct SurveyWindowParts {
  Body tab_row, reference_fields, origin_fields, main_content;
};
void survey_window_layout(std::uint8_t tab, float available_width, float available_height,
                          const SurveyWindowParts& parts);
void survey_review_pane(float available_height, const Body& review_content);

// The point-pairs page: the station list in a pane 152 points wide and height − 34 high, then the pairs
// panel in a frame.
void scan_station_pane(float height, const Body& station_list);
void scan_pair_columns(float height, const Body& scan_station_list, const Body& scan_point_pairs_panel);

// The two readout lines (the point-cloud window's "Raummaß …" and "Grundriss …   ·   ΔZ …" texts) and
// the row's buttons at the right.
void point_distance_readout(std::string_view spatial, std::string_view plan, const Body& actions);

// Capture import window: uniform rows of the interaction height plus 45, only those in view drawn.
void capture_file_list_pane(float max_height, std::uint64_t filter_key, std::size_t rows,
                            const std::function<void(std::size_t row)>& file_row);
void capture_detail_pane(float max_height, const std::optional<std::string>& selected, const Body& detail);

}  // namespace ortval::rahmen