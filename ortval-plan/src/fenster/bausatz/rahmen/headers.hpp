#pragma once
// Window headers, the measurement tool bar, the keyboard help frame and the two-column frames that the
// site, room book, measurement control, keyboard help, services network, site handover and profile sketch
// windows share. Each piece reads the few facts of its window it needs and reports clicks through the
// window's request flags; the window's own content comes in as callbacks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ortval::rahmen {

using Body = std::function<void()>;

// What the site window's header reads of the window's state.
struct SiteHeaderState {
  std::uint8_t page{};  // 0 terrain and variants, 1 free form
  bool has_selection{};
  bool free_form_edit{};
  std::uint8_t review_mode{};  // 1 while a terrain change waits for review
  bool has_compared_variant{};
  bool terrain_as_saved{};  // the edited terrain equals the saved one
};
bool site_survey_enabled(const SiteHeaderState& s);
// "Standort", the two page labels (a click clears the sub-selection, "Freiform" also the free-form edit),
// "Vermessung" and the card close button. `clear_selection` is called when a page label clears it.
void show_site_header(SiteHeaderState& s, bool& survey_requested, bool& close, const Body& clear_selection);

// "{rooms} Räume   ·   {storeys} Ebenen"; a project without a house counts one storey.
std::string room_book_counts(std::size_t rooms, std::size_t storeys);
void show_room_book_header(std::size_t rooms, std::size_t storeys, std::uint32_t assignments_to_check,
                           bool& close);

struct SurveyToolbarRequests {
  bool captures{}, camera_profiles{}, laser_scans{}, image_sequences{}, transitions{};
};
// Five buttons, all disabled while changes are pending.
void show_survey_toolbar(bool changes_pending, SurveyToolbarRequests& requests);

// The keyboard help window's width and list height for a screen size.
std::pair<float, float> keyboard_help_size(float screen_width, float screen_height);
// Minimum width, `header`, a separator, the scrolled `table` at most `list_height` high, a separator, the
// footer.
void show_keyboard_help_window(float width, bool italian, float list_height, bool& close, bool& search,
                               const Body& header, const Body& table);
// From the right: "Schließen · Esc", then "Befehl suchen …".
void show_keyboard_help_footer(bool italian, bool& close, bool& search);

// The network canvas column takes the content width minus 330 points; the panel column is 316 wide.
float network_canvas_width(float content_width);
inline constexpr float kNetworkPanelWidth = 316;
void show_network_columns(float content_width, float column_height, const Body& canvas_column,
                          const Body& panel);
void show_network_panel_column(float column_height, const Body& panel);

float handover_detail_width(float left_width, float total_width);
// `package_key` tells the detail column's scroll position apart per shown package.
void show_handover_columns(float left_width, float total_width, float column_height,
                           std::uint64_t package_key, const Body& feedback_list, const Body& details);
void show_handover_list_column(float column_height, const Body& feedback_list);
void show_handover_detail_column(float column_height, std::uint64_t package_key, const Body& details);

// The values panel's minimum width inside the scroll area: the width minus 19, at least 225.
float profile_values_min_width(float width);
// The scroll identity: per tab caption while no result is pending, else one fixed identity.
std::string_view profile_values_scroll_key(bool result_pending, bool order_tab);
void show_profile_values_scroll(bool result_pending, bool order_tab, float width, float height,
                                const Body& panel);

}  // namespace ortval::rahmen