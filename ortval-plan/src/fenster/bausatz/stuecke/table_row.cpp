/*
 * Paints a table row by hand over a single ImGui item. An invisible button first reserves the
 * row's rectangle in the layout and yields the hover state; the fill and then the cell texts go
 * into the window's draw list at the position read before that button. The row index picks the
 * fill, the cell index and text pick look and alignment. The index also serves as the ImGui id, so
 * it must differ between rows drawn under the same id scope.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/table_row.hpp"

#include <imgui.h>

#include <algorithm>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::dialog_pieces {

namespace {

ImU32 colour(const studio::Rgb& c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

struct CellLook {
  bool semi{};
  float size{13};
  studio::Rgb ink = studio::text_navy;
};

// The header test comes first, so the header's second cell stays white instead of turning teal.
CellLook cell_look(std::size_t row, std::size_t cell) {
  if (row == 0) return {true, 12, studio::white};
  if (cell == 1) return {true, 12, studio::teal};
  return {};
}

}  // namespace

studio::Rgb table_row_fill(std::size_t row, bool hovered) {
  if (row == 0) return studio::dark_ink;
  if (hovered) return studio::pale_teal;
  return row % 2 ? studio::white : studio::pale_grey_blue;
}

bool table_cell_right_aligned(std::size_t cell, std::string_view text) {
  return cell >= 2 && !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-');
}

void paint_table_row(float table_width, std::span<const float> column_widths,
                     std::span<const std::string> cells, std::size_t cell_count, std::size_t row) {
  const ImVec2 top = ImGui::GetCursorScreenPos();
  ImGui::PushID(static_cast<int>(row));
  // ImGui does not accept an item of zero width, hence the floor of 1.
  ImGui::InvisibleButton("##tabellenzeile", ImVec2(std::max(table_width, 1.0f), kTableRowHeight));
  ImGui::PopID();
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(top,
                    ImVec2(top.x + table_width, top.y + kTableRowHeight),
                    colour(table_row_fill(row, row != 0 && hovered)));
  const float mouse_x = ImGui::GetIO().MousePos.x;
  // The smallest of the three counts keeps both spans from being read past their end.
  const std::size_t n = std::min({cell_count, cells.size(), column_widths.size()});
  float x = top.x;
  for (std::size_t i = 0; i < n; ++i) {
    const float w = column_widths[i];
    const std::string& text = cells[i];
    const CellLook look = cell_look(row, i);
    ImFont* font =
        look.semi && plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
    const ImVec2 extent =
        font->CalcTextSizeA(look.size, FLT_MAX, 0, text.c_str(), text.c_str() + text.size());
    // In an 80-wide column at x = 100, a text 30 wide starts at 140 when right-aligned and at 110
    // otherwise.
    const float tx = table_cell_right_aligned(i, text) ? x + w - 10 - extent.x : x + 10;
    dl->PushClipRect(ImVec2(x + 4, top.y), ImVec2(x + w - 4, top.y + kTableRowHeight), true);
    dl->AddText(font,
                look.size,
                ImVec2(tx, top.y + (kTableRowHeight - extent.y) / 2),
                colour(look.ink),
                text.c_str(),
                text.c_str() + text.size());
    dl->PopClipRect();
    // The 10-point inset on one side and the 4-point clip on the other leave w - 14 visible: 66
    // points of an 80-wide column. The mouse test picks the one cell under the pointer, since the
    // hover state covers the whole row.
    if (hovered && extent.x > w - 14 && mouse_x >= x && mouse_x < x + w)
      ImGui::SetTooltip("%s", text.c_str());
    x += w;
  }
}

}  // namespace ortval::dialog_pieces
