// Painted rows of the output check tables: fills by row number and hover, the alignment rule of the cells,
// and in a headless frame the 32-point rows and the full text of a clipped cell on hover.
#include "ortval-plan/src/fenster/bausatz/zeilen/table_pieces.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::zeilen;
constexpr float kRow = 32;
using ortval::look::Rgb;

TEST(OutputTableRow, FillsAndAlignment) {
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
    const Rgb got = ortval::zeilen::table_row_fill(f.row, f.hovered);
    EXPECT_TRUE(got.r == f.fill.r && got.g == f.fill.g && got.b == f.fill.b) << f.row << " " << f.hovered;
  }
  struct Align {
    std::uint64_t row;
    std::size_t cell;
    const char* text;
    bool right;
  };
  for (const Align& a : {Align{1, 0, "12", false},
                         Align{1, 1, "-3", false},
                         Align{1, 2, "12,5 m²", true},
                         Align{1, 3, "-0,4", true},
                         Align{0, 2, "12,5 m²", false},  // the header stays left
                         Align{1, 2, "EG", false},
                         Align{1, 2, "", false},
                         Align{1, 4, "+1", false}}) {
    EXPECT_EQ(ortval::zeilen::cell_right_aligned(a.row, a.cell, a.text), a.right)
        << a.cell << " '" << a.text << "'";
  }
}

TEST(OutputTableRow, RowHeightAndClippedCellHover) {
  plattform::testing::HeadlessWindow gui(
      {800, 600}, "Tabelle", {400, 300}, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
  const std::vector<float> widths{60, 40, 100};
  const std::vector<std::string> header{"Nr.", "Raum", "Fläche"};
  const std::vector<std::string> row{"1", "Wohnzimmer mit Essplatz", "24,5 m²"};
  float after = 0;
  auto frame = [&](ImVec2 mouse) {
    gui.pointer(mouse);
    gui.frame([&] {
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
      const float top = ImGui::GetCursorPosY();
      ortval::zeilen::draw_table_row(200, widths, 3, header, 0);
      ortval::zeilen::draw_table_row(200, widths, 3, row, 1);
      after = ImGui::GetCursorPosY() - top;
      ImGui::PopStyleVar();
    });
  };
  frame(ImVec2(-100, -100));
  EXPECT_FLOAT_EQ(after, 2 * kRow);
  // The window padding puts the rows at 8 points; the second cell of row 1 starts at x 68.
  for (int i = 0; i < 2; ++i) frame(ImVec2(80, 8 + kRow + 10));
  ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->Active);
  frame(ImVec2(150, 8 + kRow + 10));  // the third cell fits its text
  frame(ImVec2(150, 8 + kRow + 10));
  EXPECT_FALSE(tip->Active);
}

}  // namespace
