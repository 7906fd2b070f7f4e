#include "ortval-plan/src/fenster/tafeln/netze/dialog/strips.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/paint.hpp"

namespace ortval::netze {
namespace {

void hover_text(const char* text) {
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

// A caption on the row of 32 px controls.
void caption(const std::string& text) {
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, netz::im_colour(netz::secondary_colour));
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

}  // namespace

float zoom_in_plan_view(float zoom) {
  return std::min(zoom * 1.3f, 5000.0f);
}
float zoom_out_plan_view(float zoom) {
  return std::max(zoom / 1.3f, 0.0005f);
}

void show_plan_view_tool_strip(PlanViewStrip& view) {
  ImGui::Dummy(ImVec2(8, 0));
  if (view.hidden) return;
  ImGui::SameLine();
  if (look::tool_button(34, 32, "fit", "", false, false).clicked) view.fit_requested = true;
  hover_text("Alles einpassen   Pos1");
  ImGui::SameLine();
  if (ImGui::GetContentRegionAvail().x > 147) {
    if (look::tool_button(32, 32, "plus", "", false, false).clicked) view.zoom = zoom_in_plan_view(view.zoom);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    caption(std::to_string(static_cast<long long>(std::lround(view.zoom))) + " px/m");
    ImGui::SameLine();
    if (look::tool_button(32, 32, "minus", "", false, false).clicked)
      view.zoom = zoom_out_plan_view(view.zoom);
    ImGui::SameLine();
  }
  if (view.section_line_present && view.active_tool == section_tool &&
      ImGui::GetContentRegionAvail().x > 75) {
    if (look::tool_button(56, 32, "", "A–A", view.section_line_shown, false).clicked)
      view.section_line_shown = !view.section_line_shown;
    hover_text("Schnittlinie einblenden");
  }
}

bool show_plan_profile_tool_strip(PlanViewStrip& view) {
  bool start = false;
  if (ImGui::GetContentRegionAvail().x > 176 && view.profile_tool_available) {
    start = look::button("Profile", ImVec2(0, 32));
    hover_text("Linien, Kreisbögen, Splines und Aussparungen zeichnen");
    ImGui::SameLine();
  }
  if (ImGui::GetContentRegionAvail().x > 102) {
    if (look::tool_button(100, 32, "", "Raumflächen", view.room_areas_shown, false).clicked)
      view.room_areas_shown = !view.room_areas_shown;
    ImGui::SameLine();
  }
  ImGui::NewLine();
  return start;
}

}  // namespace ortval::netze
