/*
 * Pins down how the UTF-8 helpers validate, count, cut, encode and decode, with malformed input
 * among the counted cases.
 */
#include "Grundlage/text/utf8.hpp"

#include <gtest/gtest.h>

namespace grundlage::text {
namespace {

struct Case {
  const char* name;
  // Counted for malformed bytes too, so the count needs no validity check first.
  std::string bytes;
  bool valid;
  std::size_t points;
};

TEST(Utf8, ValidityAndCodePoints) {
  // In the malformed rows each byte outside a valid sequence counts as one: the surrogate's three
  // bytes give 3, and 16 letters with a cut-off E2 82 give 18.
  const Case cases[] = {
      {"empty", "", true, 0},
      {"ascii", "abc", true, 3},
      {"umlauts", "Größe", true, 5},
      {"four_byte", "\xF0\x9F\x98\x80x", true, 2},
      {"overlong_slash", "\xC0\xAF", false, 2},
      {"surrogate", "\xED\xA0\x80", false, 3},
      {"above_max", "\xF4\x90\x80\x80", false, 4},
      {"truncated", "a\xC3", false, 2},
      {"lone_continuation", "\x80", false, 1},
      {"long_ascii", "abcdefghijklmnopq", true, 17},
      {"bad_byte_after_ascii_run", "abcdefghijklmno\xFF", false, 16},
      {"umlaut_between_runs", "abcdefgh\xC3\xA4ijklmnop", true, 17},
      {"truncated_after_run", "abcdefghijklmnop\xE2\x82", false, 18},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(valid_utf8(c.bytes), c.valid) << c.name;
    EXPECT_EQ(code_points(c.bytes), c.points) << c.name;
  }
}

TEST(Utf8, PrefixNeverSplitsASequence) {
  // Three code points are four bytes here, as "ö" takes two.
  EXPECT_EQ(prefix_code_points("Größe", 3), "Grö");
  EXPECT_EQ(prefix_code_points("Größe", 0), "");
  EXPECT_EQ(prefix_code_points("ab", 5), "ab");
}

TEST(Utf8, EncodeDecodeRoundTrip) {
  // U+07FF and U+FFFF are the last values of the two-byte and three-byte forms; U+1F600 takes four
  // bytes.
  for (char32_t cp : {U'a', U'ä', U'€', U'\U0001F600', U'\u07FF', U'\uFFFF'}) {
    std::string s;
    append_utf8(s, cp);
    char32_t back = 0;
    EXPECT_EQ(decode_utf8(s, 0, back), s.size());
    EXPECT_EQ(back, cp);
  }
}

}  // namespace
}  // namespace grundlage::text
