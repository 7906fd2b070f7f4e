/*
 * Splits a text into words, parting digits from letters that touch them. scan_order_words decodes
 * one code point at a time and builds the current word in an OrderWords, whose end_word moves it
 * to the list. What is neither letter, digit nor decimal separator goes to the caller's function,
 * which gets the OrderWords too and ends the whole scan by returning false.
 */
#include "Grundlage/text/order_words.hpp"

#include <unicode/uchar.h>

#include "Grundlage/text/utf8.hpp"

namespace grundlage::text {
namespace {

bool is_ascii_digit(char32_t c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool is_order_letter(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
  // U+00AA is the first alphabetic code point above ASCII, so lower ones skip the lookup.
  return cp >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ALPHABETIC);
}

void OrderWords::end_word() {
  if (!word.empty()) words.push_back(std::move(word));
  // A moved-from string has no guaranteed content, so it is cleared explicitly.
  word.clear();
}

bool OrderWords::word_ends_in_digit() const {
  return !word.empty() && is_ascii_digit(static_cast<unsigned char>(word.back()));
}

bool OrderWords::word_ends_in_letter() const {
  if (word.empty() || word_ends_in_digit()) return false;
  // The last byte is enough: in a multi-byte letter it is never an ASCII sign.
  const char last = word.back();
  return last != '.' && last != '+' && last != '-';
}

std::optional<std::vector<std::string>> scan_order_words(std::string_view text, const OrderWordOther& other) {
  OrderWords out;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c{};
    const std::size_t n = decode_utf8(text, pos, c);
    if (n == 0) return std::nullopt;
    const std::string_view bytes = text.substr(pos, n);
    pos += n;
    const bool next_digit = pos < text.size() && is_ascii_digit(static_cast<unsigned char>(text[pos]));
    if (is_order_letter(c)) {
      if (out.word_ends_in_digit()) out.end_word();
      out.word += bytes;
    } else if (is_ascii_digit(c)) {
      if (out.word_ends_in_letter()) out.end_word();
      out.word += bytes;
    } else if ((c == ',' || c == '.') && out.word_ends_in_digit() && next_digit) {
      out.word += '.';
    } else if (!other(c, bytes, next_digit, out)) {
      return std::nullopt;
    }
  }
  // No following character ends the last word.
  out.end_word();
  return std::move(out.words);
}

}  // namespace grundlage::text
