// Stored-text limits in code points, and the folded form under which names clash.
#include "Grundlage/text/plain_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace grundlage::text {
namespace {

TEST(PlainText, Table) {
  const struct {
    const char* name;
    std::string text;
    bool plain, line, block;  // with a limit of 5 code points
  } cases[] = {
      {"empty", "", true, false, true},
      {"blank", "  ", true, false, true},
      {"limit_in_code_points", "Größe", true, true, true},
      {"one_past_limit", "Größen", false, false, false},
      {"tab_and_line_break", "a\tb\r\n", false, false, true},
      {"nul", std::string("a\0b", 3), false, false, false},
      {"c1_control", "a\u0085b", false, false, false},
      {"malformed", "a\xC3", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_plain_text(c.text, 5), c.plain) << c.name;
    EXPECT_EQ(is_line_text(c.text, 5), c.line) << c.name;
    EXPECT_EQ(is_block_text(c.text, 5), c.block) << c.name;
  }
}

TEST(PlainText, FoldedNames) {
  EXPECT_EQ(trimmed_lower("\u00a0 Hof\t"), "hof");
  EXPECT_EQ(trimmed_lower("ÖDE A-1"), "öde a-1");
  EXPECT_TRUE(is_alphanumeric(U'ß'));
  EXPECT_TRUE(is_alphanumeric(U'\u0663'));  // Arabic-Indic digit three
  EXPECT_FALSE(is_alphanumeric(U'-'));
  EXPECT_FALSE(is_alphanumeric(U' '));
}

}  // namespace
}  // namespace grundlage::text
