#include "ortval-plan/src/dialog_pieces/entries.hpp"

#include <imgui.h>

#include <string>

namespace ortval::dialog_pieces {

bool drop_down_entries(std::size_t count, const std::function<std::string_view(std::size_t)>& label,
                       std::size_t& selected) {
  bool changed = false;
  for (std::size_t i = 0; i < count; ++i) {
    ImGui::PushID(static_cast<int>(i));
    const std::string text(label(i));
    if (ImGui::Selectable(text.c_str(), i == selected) && i != selected) {
      selected = i;
      changed = true;
    }
    ImGui::PopID();
  }
  return changed;
}

}  // namespace ortval::dialog_pieces
