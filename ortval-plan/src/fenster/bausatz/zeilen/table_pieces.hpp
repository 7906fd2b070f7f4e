#pragma once
// Table pieces of other dialogs: one row of the filterable output check tables, the header and list of the
// evidence values table, and the frame of the component type assignment list. Rows drawn by their dialogs
// are handed in as routines.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::zeilen {

// Row 0 is the header; data rows from 1.
look::Rgb table_row_fill(std::uint64_t row, bool hovered);
// Data rows right-align a text of column 2 or later that starts with "-" or a digit.
bool cell_right_aligned(std::uint64_t row, std::size_t column, std::string_view text);
void draw_table_row(float width, const std::vector<float>& columns, std::size_t cells,
                    const std::vector<std::string>& texts, std::uint64_t row);

// "Eigenschaft", "Plan", "Angabe", "Herkunft"; the narrow layout hides "Angabe" (width 0).
std::vector<float> values_columns(float available, bool wide);
void show_values_header(bool enabled, bool wide, float height, std::uint64_t object,
                        const std::function<void(const std::vector<float>&)>& rows);

struct AssignmentTable {
  float width{};                     // l
  float first{};                     // f
  float column{};                    // m
  std::vector<std::string> headers;  // after "Bauteil · bisheriger Typ"
};
// Class 0 wall … 7 air outlet.
AssignmentTable assignment_table(float available, int item_class);
std::string_view item_class_name(int item_class);
// The quick row, the explanation, then the header strip and one 52-point row per shown item. `count` is the
// number of the project's items of the class, `shown` the rows listed (a storey's share of them).
void show_type_assignment_list(int item_class, std::size_t count, std::size_t shown,
                               std::uint64_t type_number, const std::function<void()>& quick_row,
                               const std::function<void(std::size_t, const AssignmentTable&)>& member_row);

}  // namespace ortval::zeilen