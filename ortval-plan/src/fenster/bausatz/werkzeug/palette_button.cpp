/*
 * Draws one palette button anew in each frame and, on a click, hands its tool to the editor
 * switch. Whether it looks selected is worked out from the editor view each time, so the button
 * keeps no state of its own.
 */
#include "ortval-plan/src/fenster/bausatz/werkzeug/palette_button.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::werkzeug {

std::string palette_hover_text(std::string_view name, char shortcut) {
  return std::string(name) + "   " + shortcut;
}

bool palette_button_selected(const app::EditorView& s, std::uint8_t tool) {
  return s.tool == tool && !s.three_d_mode;
}

void show_tool_palette_button(app::EditorState& s, const app::WindowCalls& calls, const PaletteButton& b) {
  ImGui::BeginDisabled(!b.enabled);
  const look::ToolResponse r =
      look::tool_button(b.width,
                        b.compact ? compact_palette_button_height : palette_button_height,
                        b.icon,
                        b.compact ? std::string_view{} : b.caption,
                        palette_button_selected(s.view, b.tool),
                        false);
  ImGui::EndDisabled();
  // AllowWhenDisabled is needed because ImGui otherwise reports a disabled item as not hovered;
  // with it a greyed button still shows its name and key.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", palette_hover_text(b.name, b.shortcut).c_str());
  if (r.clicked && b.enabled) studio::switch_editor_tool(s, calls, b.tool);
}

}  // namespace ortval::werkzeug
