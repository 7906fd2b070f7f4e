/*
 * Draws footers, summaries and scroll panes with ImGui and builds the texts they show. Each footer
 * first reduces its flags to one FooterState, and a switch on that draws a single row, so a
 * question and the ordinary buttons don't share a frame. The text functions only compute and can
 * be used without a window, while the drawing functions need a current ImGui window. Contents come
 * in as callbacks that run between the Begin and End calls made here, so a callback has to close
 * what it opens. Nothing is stored here between frames; scroll areas are told apart by the id from
 * scroll_id.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/survey_panes.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/panes.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::rahmen {

namespace {

std::string one_decimal(double v, bool plus) {
  return grundlage::text::decimal_comma(v, 1, grundlage::text::Zeros::keep, plus);
}

// A pane of the given width holding a scroll area.
void pane(float width, const ScrollArea& area, const Body& content) {
  // The group turns the pane into one item. That lets a caller put something beside the whole pane
  // with SameLine, as scan_pair_columns does.
  ImGui::BeginGroup();
  // An empty item of no height gives the group its width even when the content is narrower. The
  // floor of 1 covers a caller whose remaining width came out zero or negative.
  ImGui::Dummy(ImVec2(std::max(1.0f, width), 0));
  scroll_area(area, content);
  ImGui::EndGroup();
}

}  // namespace

// The order of the tests is the priority. With job_running and confirm_discard both set the result
// is job, and the discard question comes up once the job flag drops, if its own flag is still set.
FooterState transition_footer_state(const TransitionFooterState& s) {
  if (s.job_running) return FooterState::job;
  if (s.replacement_pending) return FooterState::replace;
  if (s.confirm_discard) return FooterState::discard;
  return FooterState::status;
}

// The result may point into s.status, so it must not outlive `s` or a change of that string.
std::string_view transition_status_text(const TransitionFooterState& s) {
  if (s.status.empty())
    return "Lokaler Entwurf · Projektachsen in Metern. Kontrollpunkte ändern die Lage nicht.";
  return s.status;
}

bool transition_status_red(const TransitionFooterState& s) {
  return s.status_is_error && !s.status.empty();
}

void show_transition_footer(const TransitionFooterState& s, const TransitionFooterRows& rows) {
  stuecke::spaced_separator(6);
  // Measured before the row is drawn, while the full width is still free. The status line gets
  // half of it, 400 of 800 points, which leaves the other half to the buttons.
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  switch (transition_footer_state(s)) {
    case FooterState::job:
      right_aligned_group("Übergänge-Knöpfe", rows.job_row, true);
      break;
    case FooterState::replace:
      text("Aktuellen Entwurf der Übergänge ersetzen?", 14, kRed, true);
      right_aligned_group("Übergänge-Knöpfe", rows.replace_actions);
      break;
    case FooterState::discard:
      text("Den Entwurf mit allen Änderungen verwerfen?", 14, kRed, true);
      right_aligned_group("Übergänge-Knöpfe", rows.discard_actions);
      break;
    case FooterState::status:
      one_line_text(transition_status_text(s), 13, transition_status_red(s) ? kRed : kSlate, width * 0.5f);
      right_aligned_group("Übergänge-Knöpfe", rows.input_actions);
      break;
  }
}

// The total comes from the caller, not from the summary: 3 linked areas with `areas` = 5 give "3
// von 5 Bereichen".
std::string transition_areas_text(const TransitionSummary& s, std::size_t areas) {
  return std::to_string(s.linked_areas) + " von " + std::to_string(areas) + " Bereichen";
}

std::string transition_controls_text(const TransitionSummary& s) {
  return std::to_string(s.control_points_within_20mm) + " von " + std::to_string(s.control_points) +
         " Kontrollen bis 20 mm";
}

void transition_summary_head(const TransitionSummary& s, std::size_t areas, bool compact,
                             std::uint8_t& view_mode) {
  // Grouped so that the one or two lines count as a single item for what is laid out next to them.
  // A single failed check is enough to turn the first line red.
  ImGui::BeginGroup();
  text(transition_areas_text(s, areas), 15, s.failed_checks > 0 ? kRed : kTeal, true);
  if (!compact) text(transition_controls_text(s), 13, kSlate);
  ImGui::EndGroup();
  right_aligned_group("Ansichtswahl", [&] { transition_view_choice(view_mode); });
}

// Writes view_mode only on a click. A value above 1 marks neither entry and stays until the user
// picks one. A click on the first entry takes effect before the second is drawn, so the second is
// already drawn with the new value.
void transition_view_choice(std::uint8_t& view_mode) {
  if (look::selectable("Grundriss", view_mode == 0, 0, ImGui::CalcTextSize("Grundriss"))) view_mode = 0;
  ImGui::SameLine();
  if (look::selectable("Schnitt", view_mode == 1, 0, ImGui::CalcTextSize("Schnitt"))) view_mode = 1;
}

void transition_list_pane(float width, float max_height, const Body& plan_list) {
  pane(std::max(width, 64.0f), {scroll_id("Übergangsliste"), std::max(max_height, 64.0f), 64, 64}, plan_list);
}

// confirmation_pending stands for both questions of this window, so `replace` is not returned
// here. The footer's switch still lists it, beside `discard`, to cover the whole enum.
FooterState photo_series_footer_state(const PhotoSeriesFooterState& s) {
  if (s.job_running) return FooterState::job;
  if (s.confirmation_pending) return FooterState::discard;
  return FooterState::status;
}

std::string_view photo_series_status_text(const PhotoSeriesFooterState& s) {
  // The explicit string_view is needed: with a plain s.status the two branches would meet in a
  // temporary std::string, and the returned view would point into it after its destruction.
  return s.status.empty() ? "Originale und Bildpunkte bleiben lokal." : std::string_view(s.status);
}

void show_photo_series_footer(const PhotoSeriesFooterState& s, const PhotoSeriesFooterRows& rows) {
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  switch (photo_series_footer_state(s)) {
    case FooterState::job:
      // At the row's start, where the status line follows once the job ends: at the right end "Stoppen"
      // would turn into the button drawn there next, under a pointer that was on its way to stop.
      if (rows.stop_row) rows.stop_row();
      break;
    case FooterState::discard:
    case FooterState::replace:
      right_aligned_group("Bildfolge-Knöpfe", rows.discard_actions, true);
      break;
    case FooterState::status:
      one_line_text(photo_series_status_text(s), 13, s.status_is_error ? kRed : kSlate, width * 0.5f);
      right_aligned_group("Bildfolge-Knöpfe", rows.series_actions);
      break;
  }
}

std::string photo_image_count_text(std::size_t images, std::size_t connected) {
  return std::to_string(images) + " Bilder · " + std::to_string(connected) + " verbunden";
}

void photo_series_image_pane(float width, std::size_t images, std::size_t connected, float height,
                             const Body& image_list) {
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(std::max(1.0f, width), 0));
  text(photo_image_count_text(images, connected), 14, kInk, true);
  text("Haken = beim Abgleich prüfen", 12, kSlate);
  // 55 points are kept for the two text lines above: a height of 300 leaves the list 245. From 119
  // downwards the limit stays at 64.
  scroll_area({scroll_id("Bildliste"), std::max(height - 55, 64.0f), 64, 64}, image_list);
  ImGui::EndGroup();
}

// The counts are unsigned, so the comparison comes before the subtraction: 10 pairs with 3 left
// out give 7, while 2 with 5 left out give 0 instead of a huge wrapped number.
std::string pair_active_text(const PairStatistics& p) {
  return std::to_string(p.pairs > p.left_out ? p.pairs - p.left_out : 0) + " Paare aktiv";
}

std::string pair_motion_text(const PairStatistics& p) {
  return "Bewegung " + one_decimal(p.motion_px, false) + " px · " +
         (p.plane_or_rotation ? "Ebene oder Drehung möglich" : "Tiefenprüfung ausstehend");
}

void photo_pair_summary(const PairStatistics& p) {
  text(pair_active_text(p), 13, kTeal, true);
  text(pair_motion_text(p), 13, kSlate);
}

std::string scale_entry_text(std::uint8_t kind, std::uint64_t a, std::uint64_t b) {
  return std::string(control_role_name(kind)) + " · " + std::to_string(a) + "–" + std::to_string(b);
}

void scale_entry_row(std::uint8_t kind, std::uint64_t a, std::uint64_t b, const Body& actions) {
  text(scale_entry_text(kind, a, b), 13, kInk, true);
  right_aligned_group("Maßknöpfe", actions);
}

// Puts two child windows of equal height side by side. A null first_pane leaves its area blank but
// keeps its width, so the depth map does not move.
void photo_series_two_panes(float first_width, float second_width, float height, const Body& first_pane,
                            const Body& depth_map) {
  const float h = std::max(1.0f, height);
  ImGui::BeginChild("##bildfolge-erste", ImVec2(std::max(1.0f, first_width), h));
  if (first_pane) first_pane();
  // ImGui wants EndChild after BeginChild whatever BeginChild returned, which is why that result
  // is not tested.
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("##bildfolge-tiefe", ImVec2(std::max(1.0f, second_width), h));
  depth_map_pane(second_width, h, depth_map);
  ImGui::EndChild();
}

void depth_map_pane(float width, float max_height, const Body& depth_map) {
  pane(width, {scroll_id("Tiefenkarte"), max_height, 0, 0}, depth_map);
}

void scale_columns_panes(std::size_t column, float max_height, const Body& scale_column) {
  // The column number goes into the id to keep the columns' scroll areas apart.
  scroll_area({scroll_id("Maßspalte", column), max_height, 0, 0}, scale_column);
}

// Exactly 915 points already count as wide enough. Tabs other than 0 use the single page at any
// width.
bool survey_two_panes_shown(float available_width, std::uint8_t tab) {
  return available_width >= 915 && tab == 0;
}

// `tab` is a copy, so when tab_row changes the caller's value, this call still lays out the old
// tab and the next one shows the new.
void survey_window_layout(std::uint8_t tab, float available_width, float available_height,
                          const SurveyWindowParts& parts) {
  ImGui::BeginGroup();
  if (parts.tab_row) parts.tab_row();
  ImGui::EndGroup();
  ImGui::Dummy(ImVec2(0, 6));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 6));
  if (survey_two_panes_shown(available_width, tab)) {
    show_two_panes(available_width, available_height, parts.reference_fields, parts.origin_fields);
    // With two panes main_content is not called at all; it is drawn only in the single page below.
    return;
  }
  scroll_area({scroll_id("Vermessungsseite", tab), available_height, 0, 0}, parts.main_content);
}

void survey_review_pane(float available_height, const Body& review_content) {
  scroll_area({scroll_id("Vermessung prüfen"), available_height + 40, 0, 0}, review_content);
}

void scan_station_pane(float height, const Body& station_list) {
  // The list keeps its 152 points; the pairs panel stands beside it.
  pane(152, {scroll_id("Stationen"), std::max(1.0f, height - 34), 0, 0, 152}, station_list);
}

void scan_pair_columns(float height, const Body& scan_station_list, const Body& scan_point_pairs_panel) {
  scan_station_pane(height, scan_station_list);
  // Works because the station pane ends as one group; the frame then starts beside the list's top,
  // not beside its last row.
  ImGui::SameLine();
  stuecke::framed_group(scan_point_pairs_panel);
}

void point_distance_readout(std::string_view spatial, std::string_view plan, const Body& actions) {
  ImGui::BeginGroup();
  text(spatial, 15, kTeal, true);
  text(plan, 13, kSlate);
  ImGui::EndGroup();
  right_aligned_group("Raummaßknöpfe", actions);
}

// Only rows in view are built, so the cost does not grow with the file count. The clipper works
// out the visible range from one fixed step per row, and drawing has to advance by that same step.
// With a frame height of 20 and a spacing of 4 the step is 69, so a scroll of 690 begins at row
// 10.
void capture_file_list_pane(float max_height, std::uint64_t filter_key, std::size_t rows,
                            const std::function<void(std::size_t row)>& file_row) {
  const float row_height = ImGui::GetFrameHeight() + 45;
  scroll_area({scroll_id("Aufnahmedateien", filter_key), max_height, 0, 0}, [&] {
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows), row_height + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        // Rows repeat the same labels, so the index keeps their ids apart. The id follows the
        // position in the list, not the file.
        ImGui::PushID(i);
        // Taken before the group so that the next row's start can be set from it, independent of
        // the content's height.
        const float y = ImGui::GetCursorPosY();
        ImGui::BeginGroup();
        if (file_row) file_row(static_cast<std::size_t>(i));
        ImGui::EndGroup();
        // Every row takes exactly its uniform height, whatever its content drew.
        ImGui::SetCursorPosY(y + row_height + ImGui::GetStyle().ItemSpacing.y);
        ImGui::PopID();
      }
  });
}

void capture_detail_pane(float max_height, const std::optional<std::string>& selected, const Body& detail) {
  // The lowest bit is forced on, so a selection has a nonzero key even if its hash is 0 or its
  // text is empty; 0 is left to mean that nothing is selected.
  const std::uint64_t key = selected ? std::hash<std::string>{}(*selected) | 1u : 0u;
  scroll_area({scroll_id("Aufnahmedetail", key), max_height, 0, 0}, detail);
}

}  // namespace ortval::rahmen
