// Typed names and the character classes they exclude, at the edges of each class and of the length limit.
#include "Grundlage/text/typed_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace grundlage::text {
namespace {

// The text is a std::string rather than a C string, so that the nul row, built with an explicit
// length, keeps its zero byte. The name only labels a failure.
struct NameCase {
  const char* name;
  std::string text;
  bool typed;  // with a limit of 5 code points
};

TEST(TypedName, Table) {
  // The rows stand on both sides of each edge: 0x7E passes and 0x7F fails, U+2029 passes and
  // U+202A fails, U+2069 fails and U+206A passes. White space is refused at the ends only, so
  // U+00A0 fails as the last character and passes inside. "Größe" fills the limit with 5 code
  // points in 7 bytes.
  const NameCase cases[] = {
      {"empty", "", false},
      {"one_letter", "E", true},
      {"limit_in_code_points", "Größe", true},
      {"one_past_limit", "Größen", false},
      {"inner_spaces", "1. OG", true},
      {"leading_space", " EG", false},
      {"trailing_space", "EG ", false},
      {"trailing_no_break_space", "EG\u00a0", false},
      {"leading_ideographic_space", "\u3000EG", false},
      {"only_space", " ", false},
      {"inner_tab_is_control", "E\tG", false},
      {"nul", std::string("E\0G", 3), false},
      {"unit_separator", "E\x1fG", false},
      {"tilde_below_delete", "E~G", true},
      {"delete", "E\x7fG", false},
      {"next_line", "E\u0085G", false},
      {"last_c1_control", "E\u009fG", false},
      {"no_break_space_inside", "E\u00a0G", true},
      {"before_embeddings", "E\u2029G", true},
      {"left_to_right_embedding", "E\u202aG", false},
      {"right_to_left_override", "E\u202eG", false},
      {"narrow_no_break_space_inside", "E\u202fG", true},
      {"before_isolates", "E\u2065G", true},
      {"left_to_right_isolate", "E\u2066G", false},
      {"pop_directional_isolate", "E\u2069G", false},
      {"after_isolates", "E\u206aG", true},
      {"malformed", "E\xc3G", false},
      {"surrogate", "E\xed\xa0\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_typed_name(c.text, 5), c.typed) << c.name;
}

// Names read from files or typed lose the characters that reorder what a reader sees, nothing else.
TEST(TypedName, BidiControlsAreDroppedAndNothingElse) {
  // The last three rows must come back byte for byte: neighbours of the dropped ranges stay, and
  // the malformed byte 0xC3 is neither repaired nor cut off.
  const std::pair<std::string, std::string> cases[] = {
      {"Bad\u202egpj.exe", "Badgpj.exe"},
      {"\u202a\u202b\u202c\u202d\u202eA\u2066\u2067\u2068\u2069", "A"},
      {"\u200eKüche\u200f\u061c", "Küche"},
      {"E\u2029\u2065\u206a\u202f\u200dG", "E\u2029\u2065\u206a\u202f\u200dG"},
      {"E\xc3G", "E\xc3G"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(without_bidi_controls(in), out) << in;
  // The mark U+200F separates the two classes: it belongs to the controls that are dropped, but
  // not to the narrower formatting class.
  EXPECT_TRUE(is_bidi_control(0x200F));
  EXPECT_FALSE(is_bidi_formatting(0x200F));
}

TEST(TypedName, LimitsOfTheNames) {
  for (std::size_t limit : {24u, 36u, 48u}) {
    // The two-byte "ä" puts the byte count one above the limit: for 24, the text has 24 code
    // points in 25 bytes and must pass. One more "x" makes 25 code points and must fail.
    std::string at(limit - 1, 'x');
    at += "ä";
    EXPECT_TRUE(is_typed_name(at, limit)) << limit;
    EXPECT_FALSE(is_typed_name(at + "x", limit)) << limit;
  }
}

TEST(TypedName, ControlCharactersAndBlankTexts) {
  EXPECT_TRUE(free_of_control_characters(""));
  // Neither the ends nor direction marks are its concern.
  EXPECT_TRUE(free_of_control_characters(" Angebot \u202e 4 "));
  // A line feed, the C1 control U+0085 and a malformed byte each make the answer false.
  EXPECT_FALSE(free_of_control_characters("Angebot\n4"));
  EXPECT_FALSE(free_of_control_characters("Angebot\u00854"));
  EXPECT_FALSE(free_of_control_characters("Angebot\xff"));

  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank(" \u00a0\u3000 "));
  EXPECT_FALSE(is_blank(" a "));
  // Malformed text is not blank, even when only a space precedes the bad byte.
  EXPECT_FALSE(is_blank(" \xc3"));
}

}  // namespace
}  // namespace grundlage::text
