#pragma once
// Small pieces every inspector section uses: the text in the window's language, number texts and the
// spaced separator between blocks.
#include <charconv>
#include <cstdint>
#include <string>

#include "Grundlage/text/decimal.hpp"
#include "imgui.h"

namespace studie::ui {

// The German text, or the Italian one when the window speaks Italian.
inline const char* tr(bool it, const char* de, const char* itv) {
  return it ? itv : de;
}

// The shortest text that reads back as `v`, with a decimal comma.
inline std::string shortest(double v) {
  return grundlage::text::shortest_comma(v);
}

inline std::string two_digits(std::uint64_t n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

// A separator with 5 points above and 4 below, whatever the item spacing.
inline void separator_block() {
  ImGui::Dummy(ImVec2(0, 5 - ImGui::GetStyle().ItemSpacing.y));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
  ImGui::Separator();
  ImGui::PopStyleVar();
  ImGui::Dummy(ImVec2(0, 4 - ImGui::GetStyle().ItemSpacing.y));
}

}  // namespace studie::ui
