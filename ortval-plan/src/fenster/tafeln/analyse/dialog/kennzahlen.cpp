/*
 * Draws up to three figures in equal columns directly into the window's draw list, each value in
 * teal below its muted caption.
 */
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/kennzahlen.hpp"

#include <imgui.h>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::analyse {
namespace {

ImFont* semi_font() {
  ImFont* semi = plattform::gui::fonts().semi;
  return semi ? semi : ImGui::GetFont();
}

}  // namespace

void key_figure_strip(const std::array<std::optional<KeyFigure>, 3>& figures) {
  const float column = ImGui::GetContentRegionAvail().x / 3;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (int i = 0; i < 3; ++i) {
    // An empty slot keeps its column, so later figures do not move left.
    if (!figures[i]) continue;
    const ImVec2 p(start.x + float(i) * column, start.y);
    dl->AddText(ImGui::GetFont(), 12.0f, p, look::col32(look::muted), figures[i]->caption.c_str());
    dl->AddText(
        semi_font(), 18.0f, ImVec2(p.x, p.y + 16), look::col32(look::teal), figures[i]->value.c_str());
  }
  // Draw-list text takes no layout space, so this reserves the strip's 38 px for whatever follows.
  ImGui::Dummy(ImVec2(3 * column, 38));
}

}  // namespace ortval::analyse
