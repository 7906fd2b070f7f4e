#pragma once
// Colours and sized text shared by the network dialog and canvas. Colours are 0xRRGGBB, fully opaque.
#include <cstdint>
#include <string>

#include <imgui.h>

namespace ortval::netze {

inline constexpr std::uint32_t ink_colour = 0x112033;
inline constexpr std::uint32_t secondary_colour = 0x50657B;
inline constexpr std::uint32_t finding_colour = 0xAE3622;
inline constexpr std::uint32_t selection_colour = 0x00788C;
inline constexpr std::uint32_t canvas_colour = 0xF8FAFC;
inline constexpr std::uint32_t wall_colour = 0xCBD5DC;

inline ImU32 im_colour(std::uint32_t rgb) {
  return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
}

// One label at the given point size in the given colour.
inline void sized_text(const std::string& text, float size, std::uint32_t rgb) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, im_colour(rgb));
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

}  // namespace ortval::netze
