/*
 * Draws the choice rows and action buttons of the reference comparison on fields the host owns.
 * The choice rows pass one fixed value per label to choice_label, while the buttons change the
 * fields themselves in the frame of the click. Only the placement buttons call into referenzen,
 * and they keep the outcome as a text beside the placement.
 */
#include "ortval-plan/src/fenster/bausatz/teile/vergleich.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <array>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/auswahl.hpp"

namespace ortval::teile {

void show_source_tabs(std::size_t& source) {
  choice_label<std::size_t>("Quelle A", 0, source);
  ImGui::SameLine();
  choice_label<std::size_t>("Quelle B", 1, source);
}

void show_placement_buttons(referenzen::Alignment& placement, std::string& placement_text) {
  if (look::button("P1 + P2 ausrichten")) {
    auto placed = referenzen::align_reference_by_two_points(placement);
    // Assigned after each attempt, so a success also wipes the refusal of an earlier one.
    placement_text = placed ? std::string() : placed.error().text;
  }
  ImGui::SameLine();
  if (look::button("Zurücksetzen")) {
    // The result text belongs to the placement and goes with it.
    placement = referenzen::reset_alignment();
    placement_text.clear();
  }
}

void show_comparison_sections(std::size_t& section) {
  static constexpr std::array<const char*, 6> names{
      "Verorten", "Vergleich", "Prüfumfang", "Wand", "BCF", "IDS"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) ImGui::SameLine();
    choice_label(names[i], i, section);
  }
}

void show_view_switches(bool& plan_projection, std::uint8_t& display, double& zoom, float& offset_x,
                        float& offset_y) {
  choice_label("Plan", true, plan_projection);
  ImGui::SameLine();
  choice_label("3D", false, plan_projection);
  ImGui::SameLine();
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  static constexpr std::array<const char*, 3> modes{"Überlagern", "A", "B"};
  // Each pass begins with SameLine, which carries the modes on in the row of the vertical bar.
  for (std::uint8_t i = 0; i < modes.size(); ++i) {
    ImGui::SameLine();
    choice_label(modes[i], i, display);
  }
  ImGui::SameLine();
  if (look::button("Einpassen")) {
    zoom = 1.0;
    offset_x = offset_y = 0;
  }
}

void show_reading_unit(std::uint64_t& unit) {
  const rahmen::Ink grey = rahmen::kSlate;
  // The form's hint style: 12 points, grey.
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::TextColored(ImVec4(grey.r / 255.0f, grey.g / 255.0f, grey.b / 255.0f, 1), "Abgelesen in");
  ImGui::SetWindowFontScale(1);
  ImGui::SameLine();
  choice_label<std::uint64_t>("mm", 0, unit);
  ImGui::SameLine();
  choice_label<std::uint64_t>("m", 1, unit);
}

}  // namespace ortval::teile
