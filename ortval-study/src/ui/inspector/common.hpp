#pragma once
// Small pieces every inspector section uses: the text in the window's language, number texts and the
// spaced separator between blocks.
#include <charconv>
#include <cstdint>
#include <string>

#include "Grundlage/text/decimal.hpp"
#include "imgui.h"
#include "ortval-study/src/ui/style/widgets.hpp"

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

// 5 points of space, a separator with 6 points of spacing after its line, then 4 points of space, whatever
// the item spacing.
inline void separator_block() {
  item_gap(5);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
  ImGui::Separator();
  ImGui::PopStyleVar();
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 4);
}

}  // namespace studie::ui
