/*
 * Converts between the typed texts of the form and numbers in radians or metres. Reading brings
 * the text into one spelling, cuts a unit suffix that selects the factor, and accepts the rest
 * only if it is one complete number. Writing adds no unit: it puts out degrees for field 0 and
 * millimetres otherwise, the units that reading assumes for a bare number.
 */
#include "ortval-plan/src/zustand/umformen/eingabe.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string_view>

#include "Grundlage/text/decimal.hpp"

namespace ortval::umformen {
namespace {

constexpr std::string_view bad_number = "Bitte eine gültige Zahl eingeben.";
constexpr std::string_view degree_sign = "\xC2\xB0";
constexpr std::string_view unicode_minus = "\xE2\x88\x92";

std::string_view trim(std::string_view s) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Every comma becomes a point, so "4,25 M" turns into "4.25 m", while "1.234,5" gets two points
// and is rejected later by read_number.
std::string normalise(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, unicode_minus.size()) == unicode_minus) {
      out += '-';
      i += unicode_minus.size() - 1;
      continue;
    }
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out += c == ',' ? '.' : c;
  }
  return std::string(trim(out));
}

bool cut_suffix(std::string_view& s, std::string_view suffix) {
  if (!s.ends_with(suffix)) return false;
  s.remove_suffix(suffix.size());
  return true;
}

// Optional sign, digits with an optional point and exponent; the whole text must be the number.
std::optional<double> read_number(std::string_view s) {
  s = trim(s);
  bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  // from_chars takes a minus but no plus, hence the plus is cut by hand; without this test "+-5"
  // would pass as -5.
  if (s.empty() || (plus && s.front() == '-')) return std::nullopt;
  double v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // from_chars stops at the first foreign character, so the end check is what rejects "12x".
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  // The bound applies to the typed number, before the unit factor.
  if (!std::isfinite(v) || !(std::abs(v) < 1e10)) return std::nullopt;
  return v;
}

}  // namespace

grundlage::Result<double> read_form_value(const FormTexts& texts, std::size_t field) {
  std::string text = normalise(texts.at(field));
  std::string_view s = text;
  double factor = 0.001;
  if (field == 0) {
    // "grad" ends with "rad" as well: radians only without the "g" before it.
    if (s.ends_with("rad") && !s.ends_with("grad")) {
      s.remove_suffix(3);
      factor = 1;
    } else if (cut_suffix(s, "gon")) {
      factor = std::numbers::pi / 200;
    } else {
      while (cut_suffix(s, degree_sign)) {
      }
      while (cut_suffix(s, "grad")) {
      }
      factor = std::numbers::pi / 180;
    }
  } else if (cut_suffix(s, "mm")) {
    factor = 0.001;
  } else if (cut_suffix(s, "cm")) {
    factor = 0.01;
  } else if (cut_suffix(s, "m")) {
    // Tested after "mm" and "cm", which also end in "m"; otherwise "5 mm" would leave "5 m" and
    // fail as a number.
    factor = 1;
  }
  auto v = read_number(s);
  if (!v) return grundlage::fail(std::string(bad_number));
  return *v * factor;
}

void write_form_value(FormTexts& texts, std::size_t field, double value) {
  double v = field == 0 ? value : value * 1000;
  // Snaps to eight decimals only when that changes less than 1e-10: 1234.50000000001 is written as
  // 1234,5, but 0.123456789 keeps its digits.
  double r = std::round(v * 1e8) / 1e8;
  if (std::abs(r - v) < 1e-10) v = r;
  texts.at(field) = grundlage::text::shortest_comma(v);
}

void write_form_point(FormTexts& texts, std::size_t field, double x, double y) {
  write_form_value(texts, field, x);
  write_form_value(texts, field + 1, y);
}

std::string format_plain_number(double x) {
  return grundlage::text::decimal_comma(x, 4, grundlage::text::Zeros::trim);
}

std::string format_mm(double metres) {
  return format_plain_number(metres * 1000) + " mm";
}

std::string format_point_m(double x, double y) {
  return format_plain_number(x) + " / " + format_plain_number(y);
}

}  // namespace ortval::umformen
