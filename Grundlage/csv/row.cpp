#include "Grundlage/csv/row.hpp"

#include <algorithm>

#include "Grundlage/text/utf8.hpp"

namespace grundlage::csv {
namespace {

bool formula_start(char32_t c) {
  switch (c) {
    case U'+':
    case U'-':
    case U'=':
    case U'@':
    case U'\uFF0B':
    case U'\uFF0D':
    case U'\uFF1D':
    case U'\uFF20':
    case U'\t':
    case U'\n':
    case U'\r':
      return true;
    default:
      return false;
  }
}

void append_cell(std::string& out, std::string_view cell, char32_t separator, bool guard) {
  std::string text;
  text.reserve(cell.size() + 1);
  char32_t first = 0;
  if (guard && !cell.empty() && text::decode_utf8(cell, 0, first) != 0 && formula_start(first)) text += '\'';
  bool special = false;
  for (std::size_t i = 0; i < cell.size();) {
    char32_t c = 0;
    std::size_t n = text::decode_utf8(cell, i, c);
    if (n == 0) {  // a malformed byte stays as it is
      text += cell[i++];
      continue;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      text += ' ';
    } else {
      text.append(cell.substr(i, n));
      special = special || c == separator || c == U'"';
    }
    i += n;
  }
  const bool padded = text::trim_white_space(text).size() != text.size();
  if (!special && !padded) {
    out += text;
    return;
  }
  out += '"';
  for (const char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

}  // namespace

void write_csv_row(RowWriter& writer, const std::vector<std::string>& cells) {
  const std::size_t fields = std::max(cells.size(), writer.columns);
  for (std::size_t i = 0; i < fields; ++i) {
    if (i) text::append_utf8(writer.out, writer.separator);
    const bool guard = i >= 64 || ((writer.formula_guard >> i) & 1u) != 0;
    if (i < cells.size()) append_cell(writer.out, cells[i], writer.separator, guard);
  }
  writer.out += "\r\n";
}

}  // namespace grundlage::csv
