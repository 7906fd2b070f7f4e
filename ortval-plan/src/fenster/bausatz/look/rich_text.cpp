/*
 * Builds text values with a face, size and colour, and draws them through toolkit state that is
 * undone after the label.
 */
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"

#include <imgui.h>

#include "Plattform/gui/fonts.hpp"

namespace ortval::look {

RichText semibold_text(std::string text, float size) {
  Rgb colour = text_navy;
  if (ImGui::GetCurrentContext()) {
    const ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    // The added 0.5 rounds to the nearest byte, as the cast truncates: 0.5 gives 128, not 127.
    colour = {std::uint8_t(c.x * 255 + 0.5f), std::uint8_t(c.y * 255 + 0.5f), std::uint8_t(c.z * 255 + 0.5f)};
  }
  return {std::move(text), "Semi", size, colour};
}

RichText semibold_ink_text(std::string text, float size) {
  return {std::move(text), "Semi", size, text_navy};
}

void show_rich_text(const RichText& t) {
  ImFont* font = t.family == "Semi" ? plattform::gui::fonts().semi : nullptr;
  if (font) ImGui::PushFont(font);
  // Must follow the font push: the scale is the wanted size over the current font's own, 12 over
  // 16 giving 0.75.
  ImGui::SetWindowFontScale(t.size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(t.colour.r, t.colour.g, t.colour.b, 255));
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(t.text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
}

}  // namespace ortval::look
