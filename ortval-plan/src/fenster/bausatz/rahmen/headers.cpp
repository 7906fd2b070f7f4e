/*
 * Draws window headers, a tool bar, the keyboard help frame and two-column bodies in ImGui's
 * immediate mode, where one call both paints a widget and reports this frame's click on it. State
 * lives with the caller: the functions read it by reference, and the request flags assigned here
 * are raised to true but not lowered, so the caller clears them after acting. Rows grow from left
 * to right through SameLine, and align_right then pushes the last items to the content edge. The
 * column frames compute their widths in small functions, open a child window per column and pass
 * the caller's content to scroll_area under an identity from scroll_id.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::rahmen {

namespace {

// A plain button that stays greyed and unclickable unless enabled, explaining itself on hover.
bool guarded_button(const char* label, bool enabled, const char* why_not) {
  // The greying covers the button alone, so the tooltip below is drawn at full strength.
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label);
  ImGui::EndDisabled();
  // ImGui does not report a disabled item as hovered by default. Without the flag the reason would
  // be missing in just the state it explains.
  if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", why_not);
  // The result is tied to `enabled` too, so callers get no click from a greyed button, whatever
  // look::button returns.
  return clicked && enabled;
}

// Moves the cursor so that an item `width` wide ends at the right edge of the current row.
void align_right(float width) {
  // The content edge and the cursor position set below are both in window coordinates, so they can
  // be subtracted directly.
  const float right = ImGui::GetWindowContentRegionMax().x;
  // The cursor moves to the right or stays, so items already in the row are not covered. With the
  // edge at 400 and a width of 30, a cursor at 250 goes to 370, while one at 385 stays and the
  // item runs past the edge.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - width));
}

}  // namespace

// The other fields count only in review mode 1. There a free-form edit blocks the survey, and so
// does a compared variant unless the terrain equals the saved one.
bool site_survey_enabled(const SiteHeaderState& s) {
  if (s.review_mode != 1) return true;
  return !s.free_form_edit && (!s.has_compared_variant || s.terrain_as_saved);
}

void show_site_header(SiteHeaderState& s, bool& survey_requested, bool& close, const Body& clear_selection) {
  stuecke::heading("Standort", 21, stuecke::kTabText);
  ImGui::SameLine();
  // The label is as wide as its text, which leaves room for the rest of the row. The click is not
  // compared with the current page, so clicking the page already shown clears the selection as
  // well.
  if (look::selectable(
          "Gelände und Varianten", s.page == 0, 0, ImGui::CalcTextSize("Gelände und Varianten"))) {
    s.page = 0;
    // The callback may be empty, and calling an empty std::function would throw. The flag is
    // cleared after it, so it ends false whatever the callback did to the state.
    if (clear_selection) clear_selection();
    s.has_selection = false;
  }
  ImGui::SameLine();
  if (look::selectable("Freiform", s.page == 1, 0, ImGui::CalcTextSize("Freiform"))) {
    s.page = 1;
    if (clear_selection) clear_selection();
    s.has_selection = false;
    s.free_form_edit = false;
  }
  ImGui::SameLine();
  // The condition is evaluated after the page labels, so a click on "Freiform" that has just ended
  // the free-form edit already counts for this button in the same frame.
  if (guarded_button(
          "Vermessung", site_survey_enabled(s), "Zuerst die Geländeänderung prüfen oder verwerfen."))
    survey_requested = true;
  ImGui::SameLine();
  align_right(30);
  look::card_close_button(close);
}

// The two nouns are inflected separately, and zero rooms take the plural. One room and no storey
// give "1 Raum   ·   1 Ebene".
std::string room_book_counts(std::size_t rooms, std::size_t storeys) {
  const std::size_t levels = std::max<std::size_t>(storeys, 1);
  return std::to_string(rooms) + (rooms == 1 ? " Raum   ·   " : " Räume   ·   ") + std::to_string(levels) +
         (levels == 1 ? " Ebene" : " Ebenen");
}

void show_room_book_header(std::size_t rooms, std::size_t storeys, std::uint32_t assignments_to_check,
                           bool& close) {
  stuecke::heading("Raumbuch", 21, stuecke::kTabText);
  ImGui::SameLine();
  stuecke::secondary_label(room_book_counts(rooms, storeys));
  // The warning brings its own SameLine, so a count of zero leaves no gap in the row.
  if (assignments_to_check != 0) {
    ImGui::SameLine();
    stuecke::heading(std::to_string(assignments_to_check) + " Zuordnungen prüfen", 13, stuecke::kWarning);
  }
  ImGui::SameLine();
  align_right(32);
  look::room_book_close_button(close);
}

void show_survey_toolbar(bool changes_pending, SurveyToolbarRequests& r) {
  static constexpr const char* why = "Zuerst Änderungen übernehmen oder verwerfen.";
  // Each caption is paired with a pointer to the flag it raises. A further button needs a member
  // in SurveyToolbarRequests and a row here, and the order of the rows is the order on screen.
  const std::pair<const char*, bool SurveyToolbarRequests::*> buttons[] = {
      {"Aufnahmen …", &SurveyToolbarRequests::captures},
      {"Kameraprofil", &SurveyToolbarRequests::camera_profiles},
      {"Laserscans", &SurveyToolbarRequests::laser_scans},
      {"Bildfolge", &SurveyToolbarRequests::image_sequences},
      {"Übergänge", &SurveyToolbarRequests::transitions},
  };
  bool first = true;
  for (const auto& [label, flag] : buttons) {
    // SameLine comes before a button rather than after it, so whatever the caller draws after the
    // tool bar starts on a new line.
    if (!first) ImGui::SameLine();
    first = false;
    if (guarded_button(label, !changes_pending, why)) r.*flag = true;
  }
}

// A screen of 800 × 500 gives 744 × 362, and 1280 × 720 is capped at 930 × 429. The lower bounds
// win on tiny screens: 320 × 240 gives 290 × 133, although 320 − 56 is 264.
std::pair<float, float> keyboard_help_size(float screen_width, float screen_height) {
  return {std::clamp(screen_width - 56, 290.0f, 930.0f), std::clamp(screen_height - 138, 133.0f, 429.0f)};
}

void show_keyboard_help_window(float width, bool italian, float list_height, bool& close, bool& search,
                               const Body& header, const Body& table) {
  // An invisible item without height carries the width, so the window's content is this wide even
  // if the header and the table are narrower.
  ImGui::Dummy(ImVec2(width, 0));
  if (header) header();
  stuecke::spaced_separator(6);
  scroll_area({scroll_id("Tastaturhilfe"), list_height, 0, 0}, table);
  stuecke::spaced_separator(6);
  show_keyboard_help_footer(italian, close, search);
}

// The two buttons are aligned as one block, so both widths must be known before the first is
// drawn. With texts of 120 and 100 points, a padding of 8 and a spacing of 8, the block is 136 + 8
// + 116 = 260 wide. A longer label in either language shifts the block's start by itself.
void show_keyboard_help_footer(bool italian, bool& close, bool& search) {
  const char* close_label = italian ? "Chiudi · Esc" : "Schließen · Esc";
  const char* search_label = italian ? "Cerca comando …" : "Befehl suchen …";
  const ImGuiStyle& style = ImGui::GetStyle();
  const float close_w = ImGui::CalcTextSize(close_label).x + 2 * style.FramePadding.x;
  const float search_w = ImGui::CalcTextSize(search_label).x + 2 * style.FramePadding.x;
  align_right(close_w + style.ItemSpacing.x + search_w);
  if (look::button(search_label)) search = true;
  ImGui::SameLine();
  if (look::button(close_label)) close = true;
}

// The 330 points hold the 316 of the panel and 14 for the gap between the columns. A content width
// of 1000 leaves 670, and anything below 331 leaves the minimum of 1.
float network_canvas_width(float content_width) {
  return std::max(1.0f, content_width - 330);
}

void show_network_columns(float content_width, float column_height, const Body& canvas_column,
                          const Body& panel) {
  // ImGui reads a child size of zero as "the remaining space" and a negative one as the remaining
  // space less that amount, so a collapsed window must not pass such values on.
  const float h = std::max(1.0f, column_height);
  ImGui::BeginChild("##netz-zeichnung", ImVec2(network_canvas_width(content_width), h));
  if (canvas_column) canvas_column();
  // EndChild belongs to BeginChild whatever that returned, which is why its result is not tested.
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("##netz-tafel", ImVec2(kNetworkPanelWidth, h));
  show_network_panel_column(h, panel);
  ImGui::EndChild();
}

void show_network_panel_column(float column_height, const Body& panel) {
  scroll_area({scroll_id("Netztafel"), column_height, 0, 0}, panel);
}

// The 28 points are kept for the divider and the space around it. With 900 in total and 300 on the
// left, 572 remain.
float handover_detail_width(float left_width, float total_width) {
  return std::max(1.0f, total_width - left_width - 28);
}

void show_handover_columns(float left_width, float total_width, float column_height,
                           std::uint64_t package_key, const Body& feedback_list, const Body& details) {
  const float h = std::max(1.0f, column_height);
  ImGui::BeginChild("##uebergabe-liste", ImVec2(std::max(1.0f, left_width), h));
  show_handover_list_column(h, feedback_list);
  ImGui::EndChild();
  ImGui::SameLine(0, 6);
  // The vertical separator takes the height of the current row, which the list's child has just
  // set. It therefore has to follow a SameLine. The explicit spacing of 6 on both sides replaces
  // the style's own.
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine(0, 6);
  ImGui::BeginChild("##uebergabe-details", ImVec2(handover_detail_width(left_width, total_width), h));
  show_handover_detail_column(h, package_key, details);
  ImGui::EndChild();
}

void show_handover_list_column(float column_height, const Body& feedback_list) {
  scroll_area({scroll_id("Rückmeldungen"), column_height, 0, 0}, feedback_list);
}

// The key is part of the scroll identity, so showing another package does not take over the
// position of the previous one.
void show_handover_detail_column(float column_height, std::uint64_t package_key, const Body& details) {
  scroll_area({scroll_id("Übergabe", package_key), column_height, 0, 0}, details);
}

float profile_values_min_width(float width) {
  return std::max(width - 19, 225.0f);
}

// A pending result outranks the tab: both tabs then share one identity, and switching between them
// keeps that scroll position.
std::string_view profile_values_scroll_key(bool result_pending, bool order_tab) {
  if (result_pending) return "Profilseite";
  return order_tab ? "Profilauftrag" : "Profilwerte";
}

void show_profile_values_scroll(bool result_pending, bool order_tab, float width, float height,
                                const Body& panel) {
  // The minimum width belongs to the column's group, so that the column may stand beside another one.
  const ImVec2 start = ImGui::GetCursorPos();
  ImGui::BeginGroup();
  // The invisible item gives the group its full width, then the cursor goes back so that the
  // scroll area starts at the same place instead of below it.
  ImGui::Dummy(ImVec2(width, 0));
  ImGui::SetCursorPos(start);
  ScrollArea area{
      scroll_id(profile_values_scroll_key(result_pending, order_tab)), std::max(1.0f, height - 3), 0, 80};
  scroll_area(area, [&] {
    ImGui::Dummy(ImVec2(std::max(profile_values_min_width(width), 64.0f), 0));
    if (panel) panel();
    // Twelve points of space after the panel keep its last row off the lower edge when scrolled to
    // the end.
    ImGui::Dummy(ImVec2(0, 12));
  });
  ImGui::EndGroup();
  // The side area keeps its minimum height even when the scroll area is lower.
  if (ImGui::GetCursorPosY() < start.y + height) ImGui::SetCursorPosY(start.y + height);
  // Moving the cursor does not enlarge a window's content in ImGui, but an item does. This empty
  // one makes the height set above count.
  ImGui::Dummy(ImVec2(0, 0));
}

}  // namespace ortval::rahmen
