/*
 * Draws layout parts and leaves their contents to callbacks; an empty callback is skipped, while
 * its group or child window is still opened and closed. The zoom functions change just the
 * DetailZoom handed in, and the zoom bar calls them on clicks. The bar's label is drawn between
 * plus and minus, so it shows a zoom in at once and a zoom out in the next frame.
 */
#include "ortval-plan/src/fenster/bausatz/zeilen/layout_pieces.hpp"

#include <imgui.h>

#include <algorithm>
#include <charconv>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::zeilen {

namespace pieces = stuecke;

void show_panel_header(std::string_view title, bool& close) {
  pieces::heading(title, 13, pieces::kInk);
  pieces::same_line();
  // The close button starts 23 points before the right edge; the maximum keeps it from moving back
  // over a long title.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - 23));
  look::panel_close_button(close);
}

void zoom_fit(DetailZoom& z) {
  z.factor = 1;
  z.pan = {0, 0};
}
void zoom_in(DetailZoom& z) {
  // Seven steps from 1 reach about 4.77, and the eighth would give 5.96 but stops at 5. Zooming
  // out from there gives 4, so the way back does not meet the same steps.
  z.factor = std::min(z.factor * 1.25, 5.0);
}
void zoom_out(DetailZoom& z) {
  z.factor = std::max(z.factor / 1.25, 0.5);
}

std::string zoom_label(const DetailZoom& z) {
  return grundlage::text::shortest_comma(z.factor * 100) + " %";
}

void show_detail_zoom_bar(DetailZoom& z, const std::function<void()>& export_svg) {
  const auto fit = look::tool_button(32, 30, "fit", "", false, false);
  if (fit.hovered) ImGui::SetTooltip("Einpassen");
  if (fit.clicked) zoom_fit(z);
  pieces::same_line();
  if (look::tool_button(30, 30, "plus", "", false, false).clicked) zoom_in(z);
  pieces::same_line();
  pieces::coloured_text(zoom_label(z), 12, pieces::kSecondary);
  pieces::same_line();
  if (look::tool_button(30, 30, "minus", "", false, false).clicked) zoom_out(z);
  pieces::same_line();
  const auto out = look::tool_button(32, 30, "export", "", false, false);
  if (out.hovered) ImGui::SetTooltip("Alle Anschlüsse als SVG ausgeben");
  if (out.clicked && export_svg) export_svg();
}

void show_stair_options_column(const std::function<void()>& options) {
  ImGui::BeginGroup();
  // The empty item holds the group at 300 points even if the options drawn in it are narrower.
  ImGui::Dummy(ImVec2(300, 0));
  ImGui::PushItemWidth(300);
  if (options) options();
  ImGui::PopItemWidth();
  ImGui::EndGroup();
}

void show_camera_left_pane(float width, bool images, float height, const std::function<void()>& image_list,
                           const std::function<void()>& profile_list) {
  // The minimum of 1 matters because ImGui reads a child width of zero or less as a share of the
  // remaining space, not as a narrow pane.
  ImGui::BeginChild("##kamera_links", ImVec2(std::max(width, 1.0f), height));
  if (images ? image_list : profile_list) (images ? image_list : profile_list)();
  ImGui::EndChild();
}

void show_camera_right_pane(float width, float height, const std::function<void()>& values) {
  ImGui::BeginChild("##kamera_rechts", ImVec2(std::max(width - 8, 1.0f), height));
  if (values) values();
  ImGui::EndChild();
}

}  // namespace ortval::zeilen
