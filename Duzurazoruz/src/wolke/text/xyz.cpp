/*
 * Turns lines of text into cloud points and holds the line and number rules this loop builds on. A
 * line passes a length and UTF-8 check, loses byte order marks, comments and white space at its
 * ends, is split by a separator chosen for that line alone, and becomes up to seven numbers. Two
 * things carry over between lines: the field count of the first point, which later points must
 * match, and an announced point count in the context, which a lone number ahead of the first point
 * can set.
 */
#include <locale.h>
#include <stdlib.h>
#include <array>

#include <cmath>
#include <string>

#include "Duzurazoruz/src/wolke/text/text.hpp"
#include "Grundlage/text/utf8.hpp"

namespace duzurazoruz::wolke {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr std::size_t kLineLimit = 8192;
constexpr const char* kBadNumber = "Punkt fehlt oder enthält eine ungültige Zahl.";

// Vertical tab and spaces beyond ASCII do not separate fields: "1", a no-break space and "2" stay
// one field, which then fails as a number.
bool ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Unicode white space at both ends.
std::string_view trim_unicode(std::string_view s) {
  namespace t = grundlage::text;
  for (;;) {
    char32_t cp;
    const std::size_t n = s.empty() ? 0 : t::decode_utf8(s, 0, cp);
    if (n == 0 || !t::is_white_space(cp)) break;
    s.remove_prefix(n);
  }
  while (!s.empty()) {
    // Steps back over UTF-8 continuation bytes to the lead byte of the last character; for the
    // bytes C2 A0 it moves from A0 to C2. The decoded length must then end exactly at the end of
    // the text, or trimming stops.
    std::size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    char32_t cp;
    const std::size_t n = t::decode_utf8(s, start, cp);
    if (n == 0 || start + n != s.size() || !t::is_white_space(cp)) break;
    s.remove_suffix(n);
  }
  return s;
}

std::string line_text(const char* pattern_before, std::uint64_t line, const char* after) {
  return std::string(pattern_before) + std::to_string(line) + after;
}

}  // namespace

Result<LineRead> read_cloud_line(BufferedSource& source, std::string& line) {
  line.clear();
  // Asking for one byte more than the limit tells a line of exactly 8192 bytes, line feed
  // included, from a longer one without reading the rest of it.
  auto got = source.read_line(line, kLineLimit + 1);
  if (!got) return std::unexpected(got.error());
  if (*got == 0) return LineRead::end;
  if (!grundlage::text::valid_utf8(line)) return std::unexpected(read_failure("keine gültige UTF-8-Zeile"));
  if (*got > kLineLimit) return fail("Eine Zeile der Punktdatei ist zu lang.");
  return LineRead::line;
}

// "5.", ".5" and "+1e-3" pass; ".", "1e", "inf", "0x10" and text with spaces give nothing,
// although strtod itself would take some of them.
std::optional<double> read_decimal_number(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  // The grammar is checked above; strtod in the C locale rounds correctly and overflows to infinity.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  // A string_view need not end in a null byte, which strtod_l relies on to stop.
  const std::string copy(s);
  return ::strtod_l(copy.c_str(), nullptr, c_locale);
}

Result<double> parse_text_number(std::string_view s) {
  const auto v = read_decimal_number(s);
  if (!v || !std::isfinite(*v)) return fail(kBadNumber);
  return *v;
}

Result<std::uint8_t> xyz_colour_channel(double v) {
  // The negated range test also refuses NaN, and the floor test refuses fractions such as 12.5, so
  // the cast below is exact.
  if (!(v >= 0 && v <= 255) || v != std::floor(v)) return fail("RGB-Farbwert außerhalb 0 bis 255.");
  return static_cast<std::uint8_t>(v);
}

Result<void> read_xyz_points(BufferedSource& source, CloudReadContext& c) {
  std::string buffer;
  buffer.reserve(kLineLimit + 1);
  std::uint64_t line_no = 0;
  std::size_t first_fields = 0;
  bool have_point = false;
  std::array<double, 7> v{};
  for (;;) {
    auto got = read_cloud_line(source, buffer);
    if (!got) return std::unexpected(got.error());
    if (*got == LineRead::end) return {};
    ++line_no;
    if (line_no % 4096 == 0 && c.progress)
      if (auto ok = c.progress(c.info.records, c.declared); !ok) return ok;
    std::string_view line = buffer;
    while (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    // Comments go before the separator is chosen; otherwise "1 2 3 # a;b" would be split at the
    // semicolon.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim_unicode(line);
    if (line.empty() || (line.size() > 1 && line.starts_with("//"))) continue;
    // A semicolon wins over a comma, so "1,5;2;3" gives the field "1,5" and ends in the decimal
    // point message instead of being read as four numbers.
    const char sep = line.find(';') != std::string_view::npos   ? ';'
                     : line.find(',') != std::string_view::npos ? ','
                                                                : ' ';
    std::size_t fields = 0;
    std::size_t pos = 0;
    for (;;) {
      std::string_view field;
      bool last = false;
      if (sep == ' ') {
        while (pos < line.size() && ascii_space(line[pos])) ++pos;
        if (pos == line.size()) break;
        std::size_t end = pos;
        while (end < line.size() && !ascii_space(line[end])) ++end;
        field = line.substr(pos, end - pos);
        pos = end;
      } else {
        const std::size_t end = line.find(sep, pos);
        // Here empty fields count, unlike with white space: "1,2,3," has an empty fourth field,
        // which fails as a number.
        last = end == std::string_view::npos;
        field = line.substr(pos, last ? std::string_view::npos : end - pos);
        pos = last ? line.size() : end + 1;
      }
      // Checked before the store below, so an eighth field never writes past the end of v.
      if (fields == 7) return fail(line_text("XYZ-Zeile ", line_no, " enthält zu viele Felder."));
      auto number = parse_text_number(trim_unicode(field));
      if (!number)
        return fail(line_text("XYZ-Zeile ",
                              line_no,
                              " · Punkt fehlt oder enthält eine ungültige Zahl. Dezimalpunkt verwenden."));
      v[fields++] = *number;
      if (last) break;
    }
    const std::string shape = line_text(
        "XYZ-Zeile ", line_no, " · gleich viele Felder für X Y Z, optional Intensität und RGB verwenden.");
    if (fields == 1) {
      // A lone whole number is taken as the point count once, and only while no count is set and
      // no point has been read.
      if (c.declared == 0 && !have_point && v[0] >= 1 && v[0] <= 2e9 && v[0] == std::floor(v[0])) {
        c.declared = static_cast<std::uint64_t>(v[0]);
        continue;
      }
      return fail(shape);
    }
    if ((fields != 3 && fields != 4 && fields != 6 && fields != 7) || (have_point && fields != first_fields))
      return fail(shape);
    std::uint32_t colour = 0;
    if (fields >= 6) {
      std::uint32_t rgb[3];
      for (int k = 0; k < 3; ++k) {
        // Colour is the last three fields: indices 3 to 5 of six, 4 to 6 of seven, where index 3
        // is the intensity.
        auto b = xyz_colour_channel(v[fields - 3 + k]);
        if (!b) return std::unexpected(b.error());
        rgb[k] = *b;
      }
      // The low byte 1 marks a colour as present, so black is 1 while 0 means none. Red 255, 0, 0
      // gives 1 + 256 · 255 = 65281.
      colour = 1u + 256u * rgb[0] + 65536u * rgb[1] + 16777216u * rgb[2];
    }
    if (auto ok = add_cloud_point(c, v[0], v[1], v[2], colour); !ok) return ok;
    if (!have_point) first_fields = fields;
    have_point = true;
    if (c.declared != 0 && c.info.points > c.declared) return fail("Mehr XYZ-Punkte als angekündigt.");
  }
}

}  // namespace duzurazoruz::wolke
