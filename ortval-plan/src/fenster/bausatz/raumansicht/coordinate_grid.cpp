/*
 * Lays out the label and value columns of a table that the caller has already begun, then draws
 * one row per axis with its project value beside its national value. Edits go through the field
 * function straight into the caller's arrays, and one flag gathers them without being cleared
 * here.
 */
#include "ortval-plan/src/fenster/bausatz/raumansicht/coordinate_grid.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::raumansicht {

bool plain_coordinate_field(const char* id, double& value) {
  ImGui::SetNextItemWidth(-1);
  // No limits: a national coordinate of 1e9 m stays as typed.
  return plattform::gui::comma_drag_field(id, value, -1e12, 1e12, 0.01, 4);
}

void show_coordinate_pair_grid(std::array<double, 3>& project, std::array<double, 3>& national, bool& changed,
                               const CoordinateField& field) {
  static constexpr const char* project_labels[3] = {"X  rechts", "Y  unten", "Z  oben"};
  static constexpr const char* national_labels[3] = {"Ost E", "Nord N", "Höhe H"};
  // The label columns are as wide as their widest label: a column fitted to its content would wrap its
  // labels letter by letter.
  const float scale = 12 / ImGui::GetFont()->FontSize;
  // The labels are drawn at 12 points but measured at the font's own size, hence the factor: at a
  // font size of 16, a label measured 50 wide counts 37.5, and the column gets 38 + 1 = 39.
  const auto widest = [scale](const char* const(&labels)[3]) {
    float w = 0;
    for (const char* label : labels) w = std::max(w, ImGui::CalcTextSize(label).x * scale);
    return std::ceil(w) + 1;
  };
  ImGui::TableSetupColumn("##projektachse", ImGuiTableColumnFlags_WidthFixed, widest(project_labels));
  ImGui::TableSetupColumn("##projekt");
  ImGui::TableSetupColumn("##landesachse", ImGuiTableColumnFlags_WidthFixed, widest(national_labels));
  ImGui::TableSetupColumn("##landes");
  for (int i = 0; i < 3; ++i) {
    // Both field ids repeat in each row; the pushed index keeps them distinct for ImGui.
    ImGui::PushID(i);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    stuecke::coloured_text(project_labels[i], 12, stuecke::kSecondary);
    ImGui::TableNextColumn();
    changed |= field("##projekt", project[std::size_t(i)]);
    ImGui::TableNextColumn();
    stuecke::coloured_text(national_labels[i], 12, stuecke::kSecondary);
    ImGui::TableNextColumn();
    changed |= field("##landes", national[std::size_t(i)]);
    ImGui::PopID();
  }
}

}  // namespace ortval::raumansicht
