#include "ortval-plan/src/fenster/bausatz/plan/bezug/bezug.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace ortval::plan {

std::string_view reference_menu_label(bool reference_set) {
  return reference_set ? "Bezug aktiv" : "Bezug";
}

bool show_reference_menu_button(bool enabled, bool reference_set, const std::function<void()>& menu) {
  // The same id for both labels, so that the menu stays open when a choice in it sets the reference.
  const std::string label = std::string(reference_menu_label(reference_set)) + "###bezug_menue";
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const bool in_menu = window && (window->Flags & ImGuiWindowFlags_Popup) != 0;
  bool open = false;
  ImGui::BeginDisabled(!enabled);
  if (in_menu) {
    if (ImGui::BeginMenu(label.c_str(), enabled)) {
      open = true;
      if (menu) menu();
      ImGui::EndMenu();
    }
  } else {
    if (look::button(label.c_str())) ImGui::OpenPopup("bezug_menue_inhalt");
    if (ImGui::BeginPopup("bezug_menue_inhalt")) {
      open = true;
      if (menu) menu();
      ImGui::EndPopup();
    }
  }
  ImGui::EndDisabled();
  return open;
}

}  // namespace ortval::plan