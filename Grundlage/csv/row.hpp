#pragma once
// Rows of the localized CSV lists: cells cleaned of control characters, a leading formula character
// neutralised, quoted only where needed, short rows filled up to the header's width.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grundlage::csv {

struct RowWriter {
  std::size_t columns{};  // the header's width
  std::string& out;
  char32_t separator{U';'};
  // Columns (bit i for column i) whose text cells get the apostrophe before a leading formula character;
  // clear the bits of columns that hold signed numbers, which a spreadsheet must read as numbers.
  std::uint64_t formula_guard{~std::uint64_t{0}};
};

// Every list starts with it, so that a spreadsheet reads the file as UTF-8 (m², m³, umlauts).
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Appends one row ending in CR LF.
void write_csv_row(RowWriter& writer, const std::vector<std::string>& cells);

}  // namespace grundlage::csv
