#include "Grundlage/text/plain_text.hpp"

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

}  // namespace grundlage::text
