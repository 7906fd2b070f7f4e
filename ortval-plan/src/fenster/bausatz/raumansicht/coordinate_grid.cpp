#include "ortval-plan/src/fenster/bausatz/raumansicht/coordinate_grid.hpp"

#include <imgui.h>

namespace ortval::raum::fenster {

void show_coordinate_pair_grid(std::array<double, 3>& project, std::array<double, 3>& national,
                               bool& changed) {
  static constexpr const char* project_labels[3] = {"X  rechts", "Y  unten", "Z  oben"};
  static constexpr const char* national_labels[3] = {"Ost E", "Nord N", "Höhe H"};
  for (int i = 0; i < 3; ++i) {
    ImGui::PushID(i);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(project_labels[i]);
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-1);
    // No limits: a national coordinate of 1e9 m stays as typed.
    changed |= ImGui::DragScalar(
        "##projekt", ImGuiDataType_Double, &project[std::size_t(i)], 0.01f, nullptr, nullptr, "%.4f");
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(national_labels[i]);
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-1);
    changed |= ImGui::DragScalar(
        "##landes", ImGuiDataType_Double, &national[std::size_t(i)], 0.01f, nullptr, nullptr, "%.4f");
    ImGui::PopID();
  }
}

}  // namespace ortval::raum::fenster
