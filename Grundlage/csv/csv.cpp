#include "Grundlage/csv/csv.hpp"

#include "Grundlage/text/utf8.hpp"

namespace grundlage::csv {

namespace {

// The first visible character decides whether a spreadsheet would take the cell for a formula.
bool starts_like_formula(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    const auto len = text::decode_utf8(text, i, cp);
    if (len == 0) return false;
    if (!text::is_white_space(cp)) return cp == '-' || cp == '=' || cp == '+' || cp == '@';
    i += len;
  }
  return false;
}

}  // namespace

std::string escape_csv_field(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 3);
  out.push_back('"');
  if (starts_like_formula(text)) out.push_back('\'');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::vector<std::string> escape_csv_fields(const std::vector<std::string>& texts) {
  std::vector<std::string> cells;
  cells.reserve(texts.size());
  for (const auto& t : texts) cells.push_back(escape_csv_field(t));
  return cells;
}

}  // namespace grundlage::csv
