#pragma once
// Colours and sized text shared by the network dialog and canvas. Colours are 0xRRGGBB, fully opaque.
#include <cstdint>
#include <string>

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::netz {

inline constexpr std::uint32_t ink_colour = studio::rgb_hex(studio::text_navy);
inline constexpr std::uint32_t secondary_colour = studio::rgb_hex(studio::muted);
inline constexpr std::uint32_t finding_colour = studio::rgb_hex(studio::warning_red);
inline constexpr std::uint32_t selection_colour = studio::rgb_hex(studio::teal);
inline constexpr std::uint32_t canvas_colour = studio::rgb_hex(studio::pale_grey_blue);
inline constexpr std::uint32_t wall_colour = studio::rgb_hex(studio::network_wall);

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