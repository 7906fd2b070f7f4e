#include "Grundlage/text/plain_text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace grundlage::text {
namespace {

bool within(std::string_view s, std::size_t max_code_points, bool block) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < s.size(); ++count) {
    char32_t cp;
    std::size_t n = decode_utf8(s, pos, cp);
    if (n == 0) return false;
    if (is_control_character(cp) && !(block && (cp == '\t' || cp == '\n' || cp == '\r'))) return false;
    pos += n;
  }
  return count <= max_code_points;
}

}  // namespace

bool is_plain_text(std::string_view s, std::size_t max_code_points) {
  return within(s, max_code_points, false);
}

bool is_line_text(std::string_view s, std::size_t max_code_points) {
  return within(s, max_code_points, false) && !is_blank(s);
}

bool is_block_text(std::string_view s, std::size_t max_code_points) {
  return within(s, max_code_points, true);
}

std::string trimmed_lower(std::string_view s) {
  std::u32string cps;
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = decode_utf8(s, pos, cp);
    if (n == 0) {
      cp = 0xFFFD;
      n = 1;
    }
    cps.push_back(cp);
    pos += n;
  }
  std::size_t a = 0, b = cps.size();
  while (a < b && is_white_space(cps[a])) ++a;
  while (b > a && is_white_space(cps[b - 1])) --b;
  std::string out;
  for (std::size_t i = a; i < b; ++i)
    append_utf8(out, static_cast<char32_t>(u_tolower(static_cast<UChar32>(cps[i]))));
  return out;
}

namespace {

// The text with every code point in its full lower- or upper-case form under the root locale.
std::string full_case(std::string_view s, bool upper) {
  std::string out;
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
  (upper ? u.toUpper(icu::Locale::getRoot()) : u.toLower(icu::Locale::getRoot())).toUTF8String(out);
  return out;
}

}  // namespace

std::string full_lower(std::string_view s) {
  return full_case(s, false);
}

std::string full_upper(std::string_view s) {
  return full_case(s, true);
}

bool is_alphanumeric(char32_t cp) {
  auto c = static_cast<UChar32>(cp);
  auto type = u_charType(c);
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || type == U_DECIMAL_DIGIT_NUMBER ||
         type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace grundlage::text
