/*
 * Turns typed order text into a form that can be matched by code point. normalise_order_text walks
 * the bytes with decode, replaces a few characters, writes each one back with encode and
 * lower-cases the result once at the end. The is_ tests classify single code points and keep no
 * state between calls.
 */
#include "ortval-plan/src/modell/greifen/zeichen.hpp"

#include <unicode/uchar.h>

#include "Grundlage/text/order_words.hpp"
#include "Grundlage/text/plain_text.hpp"

namespace ortval::greifen {

// One UTF-8 code point at i: its value and byte length (a broken sequence counts as one byte U+FFFD).
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t i) {
  // i must be below s.size(). The returned length is at least 1, so a loop that steps on by it
  // always ends.
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return {0xFFFD, 1};
  // The shift strips the length marker: for n = 2 the mask is 0x1F, so the bytes C3 BC give 3,
  // then 3 << 6 | 0x3C = 0xFC, the letter ü.
  char32_t c = b & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (cb & 0x3F);
  }
  return {c, n};
}

void encode(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t lower(char32_t c) {
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

bool is_space(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_letter(char32_t c) {
  return grundlage::text::is_order_letter(c);
}

bool is_numeric(char32_t c) {
  if (c >= '0' && c <= '9') return true;
  // These are Unicode's three number categories, so ½ and Ⅷ count too.
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::string normalise_order_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto [c, n] = decode(text, i);
    i += n;
    if (c == 0x2212) c = '-';
    // A U+FFFD properly written in the input takes three bytes and stays; a broken byte has n = 1
    // and becomes a blank.
    if (c == 0xB7 || (c == 0xFFFD && n == 1)) c = ' ';
    encode(out, c);
  }
  // Full lower case, as U+0130 becomes two code points.
  return grundlage::text::full_lower(out);
}

}  // namespace ortval::greifen
