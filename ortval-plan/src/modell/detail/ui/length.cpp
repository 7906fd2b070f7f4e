/*
 * Turns typed text into metres in one pass: it strips the unit and remembers its divisor, checks
 * the characters, then converts and limits the number. Any failure returns a message in place of a
 * value.
 */
#include "ortval-plan/src/modell/detail/ui/length.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "Grundlage/text/utf8.hpp"

namespace ortval::detail_ui {
namespace {

constexpr const char* unreadable = "Ungültiges Längenmaß. Beispiel 90 cm.";

}  // namespace

grundlage::Result<double> parse_length_input(std::string_view text) {
  std::string s(grundlage::text::trim_white_space(text));
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  double divisor = 1;
  // The two-letter units must be tested before "m", because both end in it. "90 CM" becomes "90
  // cm", then "90" with divisor 100, and so 0.9.
  if (s.size() >= 2 && s.ends_with("mm")) {
    divisor = 1000;
    s.resize(s.size() - 2);
  } else if (s.size() >= 2 && s.ends_with("cm")) {
    divisor = 100;
    s.resize(s.size() - 2);
  } else if (s.ends_with("m")) {
    s.pop_back();
  }
  s = std::string(grundlage::text::trim_white_space(s));
  for (char& c : s) {
    bool allowed = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ',' || c == '.';
    // Foreign characters, including the e of an exponent, get the hint about units; a badly formed
    // number gets the other message below.
    if (!allowed) return grundlage::fail("Eine Länge in mm, cm oder m eingeben.");
    if (c == ',') c = '.';
  }
  // An optional sign, digits with at most one decimal point, at least one digit.
  std::string_view num = s;
  bool negative = false;
  // from_chars does not accept a leading plus, so the sign is taken off by hand. A second sign
  // fails in the loop below.
  if (!num.empty() && (num.front() == '+' || num.front() == '-')) {
    negative = num.front() == '-';
    num.remove_prefix(1);
  }
  std::size_t digits = 0, points = 0;
  for (char c : num) {
    if (c == '.')
      ++points;
    else if (c >= '0' && c <= '9')
      ++digits;
    else
      return grundlage::fail(unreadable);
  }
  // Turns away an empty input, a lone sign and "1.234,5", which has two points by now.
  if (digits == 0 || points > 1) return grundlage::fail(unreadable);
  double value = 0;
  auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), value, std::chars_format::fixed);
  if (ec != std::errc{} || end != num.data() + num.size()) return grundlage::fail(unreadable);
  double metres = (negative ? -value : value) / divisor;
  // The limit applies after conversion to metres.
  if (!std::isfinite(metres) || !(std::abs(metres) < 200001)) return grundlage::fail(unreadable);
  return metres;
}

}  // namespace ortval::detail_ui
