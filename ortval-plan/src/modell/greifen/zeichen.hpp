#pragma once
// The characters of free-text orders: UTF-8 code points, lower case, white space, letters and digits as
// the order readers of the opening and the transform tools see them.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace ortval::greifen {

// The code point at byte i and its length; a broken sequence is one byte of U+FFFD.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t i);
void encode(std::string& out, char32_t c);
// The simple Unicode lower case of one code point.
char32_t lower(char32_t c);
bool is_space(char32_t c);
// ASCII letters and the alphabetic characters from U+00AA upward.
bool is_letter(char32_t c);
// Digits and other numerals of any script.
bool is_numeric(char32_t c);
// Full Unicode lower case, "−" as "-", "·" as a blank; broken bytes become blanks.
std::string normalise_order_text(std::string_view text);

}  // namespace ortval::greifen
