/*
 * Draws the failure text and its button over the full display and reports in the same call whether
 * the user closed it, keeping no state of its own between frames.
 */
#include "ortval-study/src/ui/frame/error_box.hpp"

#include <algorithm>
#include <string>

#include "imgui.h"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

bool show_error_box_body(std::string_view text) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(size);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(IM_COL32_WHITE));
  ImGui::Begin(error_box_title,
               nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleColor();
  paint_icon(ImGui::GetWindowDrawList(), ImVec2(34, 36), "CircleAlert", 26, rgb(191, 38, 38));
  // The text scrolls above the button when it is long.
  ImGui::SetCursorPos(ImVec2(62, 22));
  // The text starts at x 62 and leaves 18 on the right; 22 above and 64 below stay clear of it. At
  // a display height of 200 the area is 114 high, and it never shrinks under 20.
  ImGui::BeginChild("text", ImVec2(size.x - 62 - 18, std::max(size.y - 22 - 64, 20.f)), false);
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ink));
  ImGui::PushTextWrapPos(0);
  const std::string shown(text);
  ImGui::TextUnformatted(shown.c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  ImGui::EndChild();
  ImGui::SetCursorPos(ImVec2(size.x - 18 - 96, size.y - 18 - 34));
  bool closed = ImGui::Button("OK", ImVec2(96, 34));
  note_item_place("OK");
  // A click is kept and the keys add to it; a key held down does not repeat.
  closed = closed || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
  ImGui::End();
  return closed;
}

}  // namespace studie::ui
