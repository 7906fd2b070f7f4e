#include "ortval-plan/src/fenster/bausatz/menge/menge.hpp"

#include <algorithm>

#include <imgui.h>

namespace ortval::laserscan::modell {

void set_optional_amount(std::optional<double>& amount, bool ticked) {
  if (ticked)
    amount = 0.0;
  else
    amount.reset();
}

bool show_optional_amount(std::optional<double>& amount, const char* label, const std::string& unit) {
  ImGui::PushID(label);
  bool changed = false;
  bool ticked = amount.has_value();
  if (ImGui::Checkbox(label, &ticked)) {
    set_optional_amount(amount, ticked);
    changed = true;
  }
  if (amount) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(140);
    const double lo = 0, hi = 1e9;
    const std::string format = "%.1f " + unit;
    if (ImGui::DragScalar("##amount", ImGuiDataType_Double, &*amount, 0.5f, &lo, &hi, format.c_str())) {
      amount = std::clamp(*amount, lo, hi);
      changed = true;
    }
  }
  ImGui::PopID();
  return changed;
}

}  // namespace ortval::laserscan::modell
