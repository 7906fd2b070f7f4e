#pragma once
// Colours and sized text shared by the network dialog and canvas. Colours are 0xRRGGBB, fully opaque.
#include <cstdint>
#include <string>

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::netz {

inline constexpr std::uint32_t ink_colour = look::rgb_hex(look::text_navy);
inline constexpr std::uint32_t secondary_colour = look::rgb_hex(look::muted);
inline constexpr std::uint32_t finding_colour = look::rgb_hex(look::warning_red);
inline constexpr std::uint32_t selection_colour = look::rgb_hex(look::teal);
inline constexpr std::uint32_t canvas_colour = look::rgb_hex(look::pale_grey_blue);
inline constexpr std::uint32_t wall_colour = look::rgb_hex(look::network_wall);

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

}  // namespace ortval::netz