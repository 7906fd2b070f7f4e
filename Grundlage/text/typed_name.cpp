#include "Grundlage/text/typed_name.hpp"

#include "Grundlage/text/utf8.hpp"

namespace grundlage::text {

bool is_control_character(char32_t cp) {
  return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F);
}

bool is_bidi_formatting(char32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

bool is_bidi_control(char32_t cp) {
  return is_bidi_formatting(cp) || cp == 0x200E || cp == 0x200F || cp == 0x061C;
}

std::string without_bidi_controls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = decode_utf8(s, pos, cp);
    if (n == 0) {
      out += s[pos++];  // a malformed byte is not this function's to judge
      continue;
    }
    if (!is_bidi_control(cp)) out.append(s, pos, n);
    pos += n;
  }
  return out;
}

bool free_of_control_characters(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = decode_utf8(s, pos, cp);
    if (n == 0 || is_control_character(cp)) return false;
    pos += n;
  }
  return true;
}

bool is_blank(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = decode_utf8(s, pos, cp);
    if (n == 0 || !is_white_space(cp)) return false;
    pos += n;
  }
  return true;
}

bool is_typed_name(std::string_view s, std::size_t max_code_points) {
  if (s.empty()) return false;
  std::size_t count = 0;
  char32_t first = 0, last = 0;
  for (std::size_t pos = 0; pos < s.size(); ++count) {
    char32_t cp;
    std::size_t n = decode_utf8(s, pos, cp);
    if (n == 0 || is_control_character(cp) || is_bidi_formatting(cp)) return false;
    if (pos == 0) first = cp;
    last = cp;
    pos += n;
  }
  return count <= max_code_points && !is_white_space(first) && !is_white_space(last);
}

}  // namespace grundlage::text
