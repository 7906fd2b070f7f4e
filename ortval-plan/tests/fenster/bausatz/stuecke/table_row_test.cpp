// Painted table rows: fills by row number and hover, the alignment rule of the cells, and in a headless
// frame the 32-point rows and the full text of a clipped cell on hover.
#include "ortval-plan/src/fenster/bausatz/stuecke/table_row.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <string>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::dialog_pieces;
using ortval::studio::Rgb;

TEST(TableRow, FillsAndAlignment) {
  struct Fill {
    std::size_t row;
    bool hovered;
    Rgb fill;
  };
  for (const Fill& f : {Fill{0, false, {16, 27, 44}},
                        Fill{0, true, {16, 27, 44}},
                        Fill{1, false, {255, 255, 255}},
                        Fill{2, false, {248, 250, 252}},
                        Fill{3, true, {222, 246, 248}}}) {
    const Rgb got = table_row_fill(f.row, f.hovered);
    EXPECT_TRUE(got.r == f.fill.r && got.g == f.fill.g && got.b == f.fill.b) << f.row << " " << f.hovered;
  }
  struct Align {
    std::size_t cell;
    const char* text;
    bool right;
  };
  for (const Align& a : {Align{0, "12", false},
                         Align{1, "-3", false},
                         Align{2, "12,5 m²", true},
                         Align{3, "-0,4", true},
                         Align{2, "EG", false},
                         Align{2, "", false},
                         Align{4, "+1", false}}) {
    EXPECT_EQ(table_cell_right_aligned(a.cell, a.text), a.right) << a.cell << " '" << a.text << "'";
  }
}

TEST(TableRow, RowHeightAndClippedCellHover) {
  plattform::testing::HeadlessWindow gui(
      {800, 600}, "Tabelle", {400, 300}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
  const std::array<float, 3> widths{60, 40, 100};
  const std::array<std::string, 3> header{"Nr.", "Raum", "Fläche"};
  const std::array<std::string, 3> row{"1", "Wohnzimmer mit Essplatz", "24,5 m²"};
  float after = 0;
  auto frame = [&](ImVec2 mouse) {
    gui.pointer(mouse);
    gui.frame([&] {
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
      const float top = ImGui::GetCursorPosY();
      paint_table_row(200, widths, header, 3, 0);
      paint_table_row(200, widths, row, 3, 1);
      after = ImGui::GetCursorPosY() - top;
      ImGui::PopStyleVar();
    });
  };
  frame(ImVec2(-100, -100));
  EXPECT_FLOAT_EQ(after, 2 * kTableRowHeight);
  // The window padding puts the rows at 8 points; the second cell of row 1 starts at x 68.
  for (int i = 0; i < 2; ++i) frame(ImVec2(80, 8 + kTableRowHeight + 10));
  ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->Active);
  frame(ImVec2(150, 8 + kTableRowHeight + 10));  // the third cell fits its text
  frame(ImVec2(150, 8 + kTableRowHeight + 10));
  EXPECT_FALSE(tip->Active);
}

}  // namespace
