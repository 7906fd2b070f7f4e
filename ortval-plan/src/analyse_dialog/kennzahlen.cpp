/*
 * Draws table rows of shortcuts and a strip of key figures straight into the ImGui draw list, at
 * fixed pixel sizes and colours. Such drawing does not move the layout cursor, so each piece is
 * followed by a Dummy item that claims its space. Key names are translated just before they are
 * drawn; the entries themselves stay unchanged.
 */
#include "ortval-plan/src/analyse_dialog/kennzahlen.hpp"

#include <imgui.h>

#include "Plattform/gui/fonts.hpp"

namespace ortval::analyse {
namespace {

// Searching resumes behind the inserted text, so a replacement that contains the search word is
// not replaced again. The search word must not be empty, or the loop would keep inserting without
// end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Falls back to the current ImGui font while no semi-bold one is loaded.
ImFont* semi_font() {
  ImFont* semi = plattform::gui::fonts().semi;
  return semi ? semi : ImGui::GetFont();
}

}  // namespace

std::string shortcut_keys(const Shortcut& entry, bool italian) {
  std::string keys = entry.keys;
  if (!italian) {
    replace_all(keys, "Ctrl", "Strg");
  } else {
    replace_all(keys, "Klick", "clic");
    replace_all(keys, "Pos1", "Home");
    replace_all(keys, "Entf", "Canc");
  }
  return keys;
}

void shortcut_rows(std::span<const Shortcut> entries, bool italian) {
  const ImU32 ink = IM_COL32(17, 32, 51, 255);
  for (const Shortcut& e : entries) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    const std::string keys = shortcut_keys(e, italian);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(p, ImVec2(p.x + 119, p.y + 21), IM_COL32(248, 250, 252, 255), 3.0f);
    dl->AddText(semi_font(), 12.5f, ImVec2(p.x + 6, p.y + 3), ink, keys.c_str());
    ImGui::Dummy(ImVec2(119, 21));
    ImGui::TableNextColumn();
    const std::string& text = italian ? e.italian : e.german;
    const ImVec2 q = ImGui::GetCursorScreenPos();
    dl->AddText(ImGui::GetFont(), 13.5f, q, ink, text.c_str());
    ImGui::Dummy(ImVec2(ImGui::CalcTextSize(text.c_str()).x, 21));
  }
}

void key_figure_strip(const std::array<std::optional<KeyFigure>, 3>& figures) {
  const float column = ImGui::GetContentRegionAvail().x / 3;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (int i = 0; i < 3; ++i) {
    // The position comes from the index, so a gap does not shift later figures: at 360 pixels
    // width the third starts at 240 even if the second is missing.
    if (!figures[i]) continue;
    const ImVec2 p(start.x + float(i) * column, start.y);
    dl->AddText(ImGui::GetFont(), 12.0f, p, IM_COL32(80, 101, 123, 255), figures[i]->caption.c_str());
    dl->AddText(semi_font(), 18.0f, ImVec2(p.x, p.y + 16), IM_COL32(0, 120, 140, 255), figures[i]->value.c_str());
  }
  ImGui::Dummy(ImVec2(3 * column, 38));
}

}  // namespace ortval::analyse
