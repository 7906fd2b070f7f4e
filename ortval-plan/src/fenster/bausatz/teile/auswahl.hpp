#pragma once
// The selectable label every control group of this module is made of.
#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::teile {

// Selected while `target` holds `value`; a click stores the value. True only when the value changed.
template <class T>
bool choice_label(const char* label, T value, T& target) {
  if (!look::selectable(label, target == value, 0, ImGui::CalcTextSize(label)) || target == value)
    return false;
  target = value;
  return true;
}

}  // namespace ortval::teile