#pragma once
// One painted row of a list table: the header row dark with white "Semi" cells, the data rows striped and
// lit while hovered, the second cell teal; numbers from the third cell on stand right-aligned.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::dialog_pieces {

inline constexpr float kTableRowHeight = 32;

// Row 0 is the header; data rows count from 1.
studio::Rgb table_row_fill(std::size_t row, bool hovered);
// From the third cell on, a text that starts with a digit or "-" stands 10 points from the cell's right edge.
bool table_cell_right_aligned(std::size_t cell, std::string_view text);

// A row `table_width` wide and 32 points high holding the first `cell_count` cells in their columns; text is
// clipped 4 points inside its cell, and a cell too narrow for its text shows the full text on hover.
void paint_table_row(float table_width, std::span<const float> column_widths,
                     std::span<const std::string> cells, std::size_t cell_count, std::size_t row);

}  // namespace ortval::dialog_pieces
