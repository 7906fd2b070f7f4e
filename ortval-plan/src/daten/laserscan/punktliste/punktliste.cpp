/*
 * Turns the semicolon list of control points into marks and back. The reader limits the size of
 * the text, demands the exact header and then takes each non-blank line through splitting, name
 * check, role and two coordinate triples. It stops at the first bad row, so a caller gets the
 * whole list or one message, never a part. The writer uses the same column order and copies names
 * unquoted, so it relies on names that already keep the name rule.
 */
#include "ortval-plan/src/daten/laserscan/punktliste/punktliste.hpp"

#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::laserscan {
namespace {

using duzurazoruz::passung::Mark;
using duzurazoruz::passung::Role;

// A cell as a number: a decimal comma counts as a point, the whole cell must be the number. Cells are not
// trimmed, and a hexadecimal figure is no metre value.
bool parse_cell(std::string_view cell, double& out) {
  if (cell.empty() || grundlage::text::trim_white_space(cell).size() != cell.size()) return false;
  auto v = grundlage::text::parse_decimal_text(cell);
  if (!v) return false;
  out = *v;
  // The comparison is false for NaN, so NaN is refused together with figures beyond 1e8. `out` is
  // already overwritten by then and counts only when the result is true.
  return std::fabs(out) <= 1e8;
}

// The caller must have made sure that `cells` reaches index first + 2; nothing is checked here.
bool parse_coordinate_triple(const std::vector<std::string>& cells, std::size_t first,
                             std::array<double, 3>& p) {
  for (std::size_t i = 0; i < 3; ++i)
    if (!parse_cell(cells[first + i], p[i])) return false;
  return true;
}

// Gives one cell more than there are semicolons and keeps empty ones: "a;;b" becomes "a", "" and
// "b". There is no quoting.
std::vector<std::string> split(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = line.find(';', start);
    cells.emplace_back(
        line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return cells;
    start = at + 1;
  }
}

bool role_from_cell(std::string cell, Role& role) {
  for (char& c : cell)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (cell == "p" || cell == "pass")
    role = Role::anchor;
  else if (cell == "k" || cell == "kontrolle")
    role = Role::check;
  else
    return false;
  return true;
}

// A value within the reader's limit of 1e8 takes at most 21 characters: sign, nine digits,
// separator and ten decimals.
void append_number(std::string& out, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10f", v);
  out += buffer;
}

}  // namespace

bool is_valid_point_name(std::string_view name) {
  if (name.empty() || name.size() > 96) return false;
  // Spreadsheets take a cell that starts with one of these signs for a formula. The empty name has
  // been refused above, so name[0] exists.
  if (name[0] == '-' || name[0] == '=' || name[0] == '+' || name[0] == '@') return false;
  for (char c : name)
    if (c == ';' || c == '"') return false;
  // Typed text: well formed, no controls or reordering characters, nothing blank at its ends.
  return grundlage::text::is_typed_name(name, name.size());
}

grundlage::Result<std::vector<Mark>> read_control_point_pairs_csv(std::string_view text) {
  if (text.size() > kMarkListBytes) return grundlage::fail("Die Punktliste ist größer als 256 KiB.");
  while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<Mark> marks;
  bool header = false;
  std::size_t row = 0;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = grundlage::text::trim_white_space(text.substr(0, lf));
    // A last line without a line feed leaves `text` empty, which ends the loop. The CR of a CR LF
    // has gone with the trimming.
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    if (line.empty()) continue;
    if (!header) {
      if (line != kMarkListHeader)
        return grundlage::fail("Die erste Zeile muss den Spalten der CSV-Vorlage entsprechen.");
      header = true;
      continue;
    }
    std::vector<std::string> cells = split(line);
    Mark mark;
    // The cell count comes first because the later checks index up to cells[7]. The 257th mark
    // fails on the row limit.
    bool ok = cells.size() == 8 && is_valid_point_name(cells[0]) && row < kMarkListRows &&
              role_from_cell(cells[1], mark.role) && parse_coordinate_triple(cells, 2, mark.source) &&
              parse_coordinate_triple(cells, 5, mark.target);
    if (!ok)
      return grundlage::fail("Zeile " + std::to_string(row + 2) +
                             " · Name, Pass oder Kontrolle und sechs Zahlen in Metern angeben.");
    mark.id = cells[0];
    marks.push_back(std::move(mark));
    ++row;
  }
  if (!header) return grundlage::fail("Die erste Zeile muss den Spalten der CSV-Vorlage entsprechen.");
  if (marks.empty()) return grundlage::fail("Die Punktliste ist leer.");
  return marks;
}

void write_mark_list_csv(std::string& out, const std::vector<Mark>& marks) {
  out += kMarkListHeader;
  out += "\r\n";
  for (const Mark& m : marks) {
    out += m.id;
    out += m.role == Role::anchor ? ";Pass" : ";Kontrolle";
    // Source before target matches the header's B columns before its A columns, and the reader's
    // offsets 2 and 5.
    for (double v : m.source) out += ';', append_number(out, v);
    for (double v : m.target) out += ';', append_number(out, v);
    out += "\r\n";
  }
}

}  // namespace ortval::laserscan
