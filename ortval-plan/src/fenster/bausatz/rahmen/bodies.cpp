/*
 * Lays out windows and strip rows around callbacks that draw the actual content.
 * photo_series_window_body joins the smaller helpers: the disabled area encloses everything, and
 * inside it stands either the check with its saved match or the page row over the content column.
 * Begin and End calls run in pairs even when a callback is empty.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/bodies.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"

namespace ortval::rahmen {

// Clip values and frame names must match exactly, the frames in the same order; among duplicates
// the lowest index wins.
std::optional<std::size_t> matching_saved_series(const SeriesPick& selection,
                                                 const std::vector<SeriesPick>& saved) {
  for (std::size_t i = 0; i < saved.size(); ++i)
    if (saved[i] == selection) return i;
  return std::nullopt;
}

void disabled_area(bool enabled, const Body& body) {
  ImGui::BeginDisabled(!enabled);
  if (body) body();
  ImGui::EndDisabled();
}

void pages_over_column(float content_width, float content_height, const Body& pages, const Body& content) {
  ImGui::BeginGroup();
  if (pages) pages();
  ImGui::EndGroup();
  ImGui::Separator();
  // ImGui reads a child size of zero or less as relative to the space left, so both sides are kept
  // at 1 or more.
  ImGui::BeginChild("##inhalt", ImVec2(std::max(1.0f, content_width), std::max(1.0f, content_height)));
  if (content) content();
  ImGui::EndChild();
}

void check_scroll(std::string_view key, float content_height, const Body& check) {
  // A content height of 500 gives 536; one of -40 gives 1.
  scroll_area({scroll_id(key), std::max(1.0f, content_height + 36), 0, 0}, check);
}

void photo_series_window_body(bool enabled, bool checking, bool check_ready, const SeriesPick& selection,
                              const std::vector<SeriesPick>& saved, float content_width, float content_height,
                              const PhotoSeriesBodyParts& parts) {
  disabled_area(enabled, [&] {
    if (checking) {
      // Leaves only the lambda, so disabled_area still reaches its EndDisabled.
      if (!check_ready) return;
      const std::optional<std::size_t> match = matching_saved_series(selection, saved);
      check_scroll("Bildfolge prüfen", content_height, [&] {
        if (parts.check) parts.check(match);
      });
      return;
    }
    pages_over_column(content_width, content_height, parts.pages, parts.content);
  });
}

void project_open_header_row(const Body& title_row) {
  ImGui::BeginGroup();
  if (title_row) title_row();
  ImGui::EndGroup();
}

void project_open_progress_strip(const Body& progress_row) {
  ImGui::BeginGroup();
  if (progress_row) progress_row();
  ImGui::EndGroup();
}

std::string_view project_open_navigation_text(bool preview_ready, float available_width) {
  if (!preview_ready) return {};
  // Exactly 976 already gets the long form.
  if (available_width >= 976)
    return "Ziehen   Drehen      ·      Umschalt + Ziehen   Verschieben      ·      Rad   Zoom";
  return "Ziehen   Drehen     ·     Rad   Zoom";
}

void project_open_navigation_hint(bool preview_ready, float available_width) {
  const std::string_view t = project_open_navigation_text(preview_ready, available_width);
  // Wrapped at the strip's width, not at the right edge it is aligned to, so it stays one line.
  if (!t.empty()) text(t, 12, kSlate, false, std::max(available_width, 1.0f));
}

}  // namespace ortval::rahmen
