/*
 * Wraps tool_button and semi_choice_button in fixed sizes and settings for shared use. The close
 * buttons write the click into the caller's flag, while the buttons that can be disabled go
 * through in_area and return it.
 */
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"

namespace ortval::look {
namespace {

// Disabled areas report no click, whatever the toolkit saw.
template <class Draw>
bool in_area(bool enabled, Draw&& draw) {
  // Called in both states, with the condition as its argument, so that Begin and End stay paired.
  ImGui::BeginDisabled(!enabled);
  const bool clicked = draw();
  ImGui::EndDisabled();
  return enabled && clicked;
}

}  // namespace

void panel_close_button(bool& close) {
  if (tool_button(23, 22, "close", "", false, false).clicked) close = true;
}

void card_close_button(bool& close) {
  // Assigned every frame, so an earlier true is lost unless the caller has read it.
  close = tool_button(30, 29, "close", "", false, false).clicked;
}

void room_book_close_button(bool& close) {
  const ToolResponse r = tool_button(32, 30, "close", "", false, false);
  if (r.hovered) ImGui::SetTooltip("Schließen");
  close = r.clicked;
}

bool view_switch_button(bool enabled, float width, std::string_view icon, std::string_view label,
                        bool current) {
  return in_area(enabled, [&] { return tool_button(width, 32, icon, label, current, false).clicked; });
}

bool enabled_icon_button(bool enabled, std::string_view icon) {
  return in_area(enabled, [&] { return tool_button(32, 32, icon, "", false, false).clicked; });
}

bool output_command_button(bool enabled, float width, std::string_view caption) {
  // This button is 34 high, not 32 like the two above.
  return in_area(enabled, [&] { return semi_choice_button(width, caption, false).clicked; });
}

}  // namespace ortval::look
