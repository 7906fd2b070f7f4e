/*
 * Writes numbers with a decimal comma and reads typed ones back. All writing ends in
 * decimal_comma: shortest_comma and measure_number only choose the count of decimals, and
 * measure_text appends the unit. Reading goes through parse_decimal_text, whose own scan settles
 * the form and the magnitude before from_chars gives the value. The writing side looks for a point
 * in snprintf's output, so it needs a numeric locale that uses one, as the default "C" locale
 * does.
 */
#include "Grundlage/text/decimal.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/utf8.hpp"

namespace grundlage::text {

std::string decimal_comma(double v, int places, Zeros zeros, bool plus_sign) {
  // Measured first: many places, or a value near the type's limit, would not fit a fixed buffer.
  auto print = [&](char* out, std::size_t size) {
    return std::snprintf(out, size, plus_sign ? "%+.*f" : "%.*f", places, v);
  };
  // With no buffer, snprintf returns the length without the terminator; the second call's extra
  // byte is the string's own terminating null.
  std::string text(static_cast<std::size_t>(std::max(print(nullptr, 0), 0)), '\0');
  print(text.data(), text.size() + 1);
  std::size_t dot = text.find('.');
  if (dot != std::string::npos) {
    // Trimming needs a point, so the zeros of a whole "100" stay, while "100.000" loses its zeros
    // and then the point.
    if (zeros == Zeros::trim) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
      if (text == "-0" || text == "+0")
        text.assign(plus_sign ? "+0" : "0");  // not = "0": a false -Wrestrict in g++ 12
    }
    // After trimming, the point may be gone and dot equal to the new length.
    if (dot < text.size()) text[dot] = ',';
  }
  // A value that rounds to zero shows no minus.
  if (text.front() == '-' && text.find_first_not_of("-0,") == std::string::npos) {
    // At three places -0.0001 arrives as "-0,000" and leaves as "+0,000" or "0,000"; "-0,001"
    // holds another digit and keeps its minus.
    if (plus_sign)
      text.front() = '+';
    else
      text.erase(0, 1);
  }
  return text;
}

namespace {

// The decimals of the shortest fixed notation of v as to_chars writes it for v's own type.
template <class Float>
int shortest_places(Float v) {
  if (!std::isfinite(v)) return 0;
  // Room for every double in fixed notation: the largest has 309 digits, and 5e-324 takes 326
  // characters.
  char buf[400];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
  const std::string_view digits(buf, end);
  const auto point = digits.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(digits.size() - point - 1);
}

}  // namespace

std::string shortest_comma(double v) {
  return decimal_comma(v, shortest_places(v));
}

// The places are counted on the float, before it widens to double: 0.1f has one, so its double is
// rounded back to "0,1".
std::string shortest_comma(float v) {
  return decimal_comma(v, shortest_places(v));
}

int unit_places(Unit unit) {
  switch (unit) {
    case Unit::mm:
      return 0;
    case Unit::m2:
      return 2;
    case Unit::deg:
      return 1;
    case Unit::m:
    case Unit::m3:
      break;
  }
  // Metres and cubic metres share this value.
  return 3;
}

std::string_view unit_sign(Unit unit) {
  switch (unit) {
    case Unit::mm:
      return "mm";
    case Unit::m:
      return "m";
    case Unit::m2:
      return "m²";
    case Unit::m3:
      return "m³";
    case Unit::deg:
      return "°";
  }
  return {};
}

std::string measure_number(double v, Unit unit, Zeros zeros) {
  return decimal_comma(v, unit_places(unit), zeros);
}

std::string measure_text(double v, Unit unit, Zeros zeros) {
  std::string text = measure_number(v, unit, zeros);
  if (unit != Unit::deg) text += ' ';
  text += unit_sign(unit);
  return text;
}

std::optional<double> parse_decimal_text(std::string_view text) {
  std::string s(trim_white_space(text));
  // A thousands point is not accepted: "1.234,5" becomes "1.234.5", and the scan stops at the
  // second point.
  std::ranges::replace(s, ',', '.');
  auto digit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t number = i == 1 && s[0] == '+' ? 1 : 0;  // from_chars takes no plus sign
  // The decimal order of the first significant digit, to tell an underflow from an overflow.
  long order = 0;
  bool point = false, significant = false, any = false;
  for (; digit(i) || (i < s.size() && s[i] == '.' && !point); ++i) {
    if (s[i] == '.') {
      point = true;
      continue;
    }
    // At least one digit is required, so ",5" and "5," pass but "," alone does not.
    any = true;
    if (s[i] != '0' && !significant) significant = true;
    if (significant && !point) ++order;
    if (!significant && point) --order;
  }
  if (!any) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digit(i)) return std::nullopt;
    long exponent = 0;
    // The cap keeps a long run of exponent digits from overflowing.
    for (; digit(i); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 100000L);
    order += negative ? -exponent : exponent;
  }
  if (i != s.size()) return std::nullopt;
  double v{};
  auto [end, ec] = std::from_chars(s.data() + number, s.data() + s.size(), v);
  // from_chars reports both extremes with the same error and leaves v unchanged. "1e-400" has
  // order -399 and becomes zero; "1e400" has order 401 and gives none.
  if (ec == std::errc::result_out_of_range && order <= 0) return s[0] == '-' ? -0.0 : 0.0;
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace grundlage::text
