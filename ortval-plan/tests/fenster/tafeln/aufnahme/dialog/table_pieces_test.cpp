// Table pieces of other dialogs: row fills and cell alignment, the values table's columns, the type
// assignment table's geometry by class, and the assignment list drawn in a headless frame.
#include "ortval-plan/src/fenster/bausatz/zeilen/table_pieces.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::aufnahme;

bool same(const ortval::look::Rgb& a, const ortval::look::Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(TablePieces, RowsAndColumns) {
  // Row 0 keeps its dark fill even with the flag set. Below it odd rows are white and even rows
  // tinted, and the flag replaces the tint, as row 2 shows both ways.
  EXPECT_TRUE(same(ortval::zeilen::table_row_fill(0, true), {16, 27, 44}));
  EXPECT_TRUE(same(ortval::zeilen::table_row_fill(1, false), {255, 255, 255}));
  EXPECT_TRUE(same(ortval::zeilen::table_row_fill(2, false), {248, 250, 252}));
  EXPECT_TRUE(same(ortval::zeilen::table_row_fill(3, false), {255, 255, 255}));
  EXPECT_TRUE(same(ortval::zeilen::table_row_fill(2, true), {222, 246, 248}));
  // Right alignment needs three things at once: a row after row 0, a column from 2 on and a text
  // that starts like a number. Each false case below breaks just one of them.
  EXPECT_TRUE(ortval::zeilen::cell_right_aligned(1, 2, "-12,5"));
  EXPECT_TRUE(ortval::zeilen::cell_right_aligned(4, 3, "7 Stück"));
  EXPECT_FALSE(ortval::zeilen::cell_right_aligned(1, 1, "-12,5"));
  EXPECT_FALSE(ortval::zeilen::cell_right_aligned(0, 2, "-12,5"));
  EXPECT_FALSE(ortval::zeilen::cell_right_aligned(1, 2, "IfcWall"));

  const auto narrow = ortval::zeilen::values_columns(500, false);
  ASSERT_EQ(narrow.size(), 4u);
  // Without the flag the third column shrinks to zero but keeps its place, so the indices stay the
  // same. The last one takes 0.44 of 488, which is the 500 available less 12.
  EXPECT_EQ(narrow[2], 0);
  EXPECT_FLOAT_EQ(narrow[3], 0.44f * 488);
  const auto small = ortval::zeilen::values_columns(100, true);
  // 100 is too narrow, so the columns share a minimum of 330 instead.
  EXPECT_FLOAT_EQ(small[0] + small[1] + small[2] + small[3], 330);

  struct Case {
    float available;
    int item_class;
    float width, first, column;
    std::vector<std::string> headers;
  };
  // The width is the available space less 14, but at least 385. Measure columns share what exceeds
  // 156, up to 180 each, and the first column takes the rest: 1000 gives 986, and three columns of
  // 180 leave 446, two leave 626.
  const Case cases[] = {
      {300, 4, 385, 156, (385.0f - 156) / 3, {"Breite", "Höhe", "Brüstung"}},
      {1000, 6, 986, 446, 180, {"Breite", "Höhe", "Brüstung"}},
      {1000, 0, 986, 626, 180, {"Dicke", "Höhe"}},
      {600, 3, 586, 586 - 3 * (430.0f / 3), 430.0f / 3, {"Breite", "Höhe", "Schwelle"}},
  };
  for (const Case& c : cases) {
    const ortval::zeilen::AssignmentTable t = ortval::zeilen::assignment_table(c.available, c.item_class);
    EXPECT_FLOAT_EQ(t.width, c.width);
    EXPECT_FLOAT_EQ(t.first, c.first);
    EXPECT_FLOAT_EQ(t.column, c.column);
    EXPECT_EQ(t.headers, c.headers);
  }
  EXPECT_EQ(ortval::zeilen::item_class_name(7), "Luftauslass");
}

TEST(TablePieces, ListsDrawOnlyWhatIsThere) {
  plattform::testing::HeadlessWindow w({900, 700}, "Typen", {600, 500});
  std::size_t rows = 0, quick = 0;
  float first = 0;
  // rows restarts with each frame, while quick adds up over all of them.
  auto frame = [&](std::size_t count, std::size_t shown) {
    rows = 0;
    w.frame([&] {
      ortval::zeilen::show_type_assignment_list(
          0,
          count,
          shown,
          4,
          [&] { ++quick; },
          [&](std::size_t, const ortval::zeilen::AssignmentTable& t) {
            ++rows;
            first = t.first;
          });
      ortval::zeilen::draw_table_row(560, {200, 120, 120, 120}, 4, {"IFC-Klasse", "IfcWall", "12", "-1"}, 1);
    });
  };
  // The list area stands whenever the project has items of the class, even when the chosen storey shows none.
  const auto list_area_drawn = [] {
    // ImGui keeps windows in this list after they stop being drawn, so the frame number must match
    // as well. The name is searched for a part because ImGui builds a child's name from its
    // parent's name and an id.
    for (const ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
      if (std::string_view(win->Name).find("##zuordnung4Wand") != std::string_view::npos &&
          win->LastFrameActive == ImGui::GetFrameCount())
        return true;
    return false;
  };
  frame(0, 0);
  EXPECT_EQ(rows, 0u);
  // The quick callback runs even when there is nothing to list.
  EXPECT_EQ(quick, 1u);
  EXPECT_FALSE(list_area_drawn());
  frame(200, 0);
  EXPECT_EQ(rows, 0u);
  EXPECT_TRUE(list_area_drawn()) << "no hint that the project lacks such items";
  frame(200, 200);
  // Drawn a second time so that the row count comes from a frame in which the list already
  // existed.
  frame(200, 200);
  EXPECT_GT(rows, 0u);
  EXPECT_LT(rows, 20u) << "only the visible rows are drawn";
  EXPECT_GT(first, 156);
}

}  // namespace
