/*
 * Checks the quoting of single CSV cells: every cell comes out in double quotes with inner quotes
 * doubled, and an apostrophe goes before text a spreadsheet could take for a formula.
 */
#include "Grundlage/csv/csv.hpp"

#include <gtest/gtest.h>

namespace grundlage::csv {
namespace {

TEST(EscapeCsvField, Cells) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // The guard looks past leading blanks, the no-break space included, at the first other
  // character; a later minus stays as it is.
  const Case cases[] = {
      {"empty", "", "\"\""},
      {"plain", "abc", "\"abc\""},
      {"formula", "=SUM(A1)", "\"'=SUM(A1)\""},
      {"blanks_then_minus", "  -5", "\"'  -5\""},
      {"plus", "+1", "\"'+1\""},
      {"at", "@x", "\"'@x\""},
      {"no_break_space_then_minus", "\xC2\xA0-1", "\"'\xC2\xA0-1\""},
      {"embedded_quote", "a\"b", "\"a\"\"b\""},
      {"leading_quote", "\"=x", "\"\"\"=x\""},
      {"separator_and_break", "a;b\r\nc", "\"a;b\r\nc\""},
      {"white_space_only", "   ", "\"   \""},
      {"minus_later", "a-b", "\"a-b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_csv_field(c.in), c.out) << c.name;
  EXPECT_EQ(escape_csv_fields({"x", "=y"}), (std::vector<std::string>{"\"x\"", "\"'=y\""}));
}

}  // namespace
}  // namespace grundlage::csv
