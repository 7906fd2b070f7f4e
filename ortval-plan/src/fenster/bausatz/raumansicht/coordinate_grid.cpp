#include "ortval-plan/src/fenster/bausatz/raumansicht/coordinate_grid.hpp"

#include <imgui.h>

#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::raum::fenster {

bool plain_coordinate_field(const char* id, double& value) {
  ImGui::SetNextItemWidth(-1);
  // No limits: a national coordinate of 1e9 m stays as typed.
  return plattform::gui::comma_drag_field(id, value, -1e12, 1e12, 0.01, 4);
}

void show_coordinate_pair_grid(std::array<double, 3>& project, std::array<double, 3>& national, bool& changed,
                               const CoordinateField& field) {
  static constexpr const char* project_labels[3] = {"X  rechts", "Y  unten", "Z  oben"};
  static constexpr const char* national_labels[3] = {"Ost E", "Nord N", "Höhe H"};
  for (int i = 0; i < 3; ++i) {
    ImGui::PushID(i);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    dialog_pieces::coloured_text(project_labels[i], 12, dialog_pieces::kSecondary);
    ImGui::TableNextColumn();
    changed |= field("##projekt", project[std::size_t(i)]);
    ImGui::TableNextColumn();
    dialog_pieces::coloured_text(national_labels[i], 12, dialog_pieces::kSecondary);
    ImGui::TableNextColumn();
    changed |= field("##landes", national[std::size_t(i)]);
    ImGui::PopID();
  }
}

}  // namespace ortval::raum::fenster
