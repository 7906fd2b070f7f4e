/*
 * Checks whole CSV rows as the writer puts them into a string: cell encoding, filling to the
 * column count and the choice of guarded columns.
 */
#include "Grundlage/csv/row.hpp"

#include <gtest/gtest.h>

namespace grundlage::csv {
namespace {

// Writes one row into a fresh string; the formula guard keeps its default, and 0 columns asks for
// no filling.
std::string row(const std::vector<std::string>& cells, char32_t separator = U';', std::size_t columns = 0) {
  std::string out;
  RowWriter w{columns, out, separator};
  write_csv_row(w, cells);
  return out;
}

// Quotes appear only where needed: 2,50 is quoted under a comma but not under a semicolon. Tabs
// and line breaks become blanks.
TEST(CsvRow, CellEncoding) {
  struct Case {
    std::string cell;
    char32_t separator;
    std::string written;
  } cases[] = {
      {"", U';', "\r\n"},
      {"   ", U';', "\"   \"\r\n"},
      {"-12,5", U';', "'-12,5\r\n"},
      {"=SUMME(A1)", U';', "'=SUMME(A1)\r\n"},
      {"\uFF0B1", U';', "'\uFF0B1\r\n"},
      {"a\tb", U';', "a b\r\n"},
      {"\tb", U';', "' b\r\n"},
      {"2,50", U',', "\"2,50\"\r\n"},
      {"2,50", U';', "2,50\r\n"},
      {"Zeile\neins", U';', "Zeile eins\r\n"},
      {"Sagt \"ja\"", U';', "\"Sagt \"\"ja\"\"\"\r\n"},
      {"a·b", U'·', "\"a·b\"\r\n"},
      {"x\u0085y", U';', "x y\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(row({c.cell}, c.separator), c.written) << c.cell;
}

TEST(CsvRow, ShortRowsFilledLongRowsKept) {
  EXPECT_EQ(row({"a"}, U';', 3), "a;;\r\n");
  EXPECT_EQ(row({"a", "b", "c"}, U',', 2), "a,b,c\r\n");
  EXPECT_EQ(row({}, U';', 2), ";\r\n");
}

// Number columns keep their sign; the text columns around them are still guarded.
TEST(CsvRow, FormulaGuardByColumn) {
  std::string out;
  // The clear middle bit leaves -0,20 without an apostrophe.
  RowWriter w{.columns = 3, .out = out, .separator = U';', .formula_guard = 0b101};
  write_csv_row(w, {"=A1", "-0,20", "+x"});
  EXPECT_EQ(out, "'=A1;-0,20;'+x\r\n");
}

}  // namespace
}  // namespace grundlage::csv
