/*
 * Formats numbers independently of the locale and joins cells into CSV lines; cells are inserted
 * unescaped, so free text must be quoted by the caller.
 */
#include "ortval-plan/src/daten/bildserie/raum/dateien.hpp"

#include <charconv>
#include <cmath>

namespace ortval::bildserie {
namespace {

// NaN is tested first because its comparison with 0 is false and would yield "inf".
template <typename T>
std::string non_finite(T v) {
  return std::isnan(v) ? "NaN" : v < 0 ? "-inf" : "inf";
}

}  // namespace

std::string shortest_text(double v) {
  if (!std::isfinite(v)) return non_finite(v);
  // Without an exponent the text gets long: the largest double alone has 309 digits before the
  // point.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string shortest_text(float v) {
  if (!std::isfinite(v)) return non_finite(v);
  char buf[100];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string fixed_text(double v, int places) {
  if (!std::isfinite(v)) return non_finite(v);
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, places);
  return std::string(buf, r.ptr);
}

std::string csv_line(std::initializer_list<std::string_view> cells) {
  std::string line;
  for (auto c : cells) {
    if (!line.empty()) line += ';';
    line += c;
  }
  return line + "\r\n";
}

}  // namespace ortval::bildserie
