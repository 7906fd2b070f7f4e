/*
 * Draws the discard button and the framed area beside each other in one pass; `discard` reports
 * the button, the return value reports the area.
 */
#include "ortval-plan/src/fenster/bausatz/zeilen/discard_rows.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::zeilen {

bool correction_discard_clicked(bool& discard, bool computed, const std::function<bool()>& area) {
  if (look::semi_choice_button(182, "Verwerfen", false).clicked) discard = true;
  ImGui::BeginDisabled(!computed);
  bool pressed = false;
  ImGui::BeginGroup();
  stuecke::framed_group([&] { pressed = area && area(); });
  ImGui::EndGroup();
  // EndGroup has made the framed area a single item, so this click test covers its whole rectangle
  // and not just the last control.
  const bool clicked = pressed || ImGui::IsItemClicked(ImGuiMouseButton_Left);
  ImGui::EndDisabled();
  return computed && clicked;
}

}  // namespace ortval::zeilen
