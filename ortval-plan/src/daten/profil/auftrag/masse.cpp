/*
 * Reads typed measures into metres and radians. A text is normalised, split into a leading number
 * and a trailing unit, and converted through the unit table of the requested mode. A point runs
 * its two fields through the same reader and then places them absolutely, in a local frame or by
 * distance and angle. Unreadable text and values out of range come back as German messages.
 */
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"

#include <charconv>
#include <cmath>
#include <span>
#include <string>

#include "Geometriekern/src/konstruktion/konstruktion.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"

namespace ortval::profil {
namespace {

using grundlage::fail;

// A length's number is divided by its unit's count per metre (280 cm is 2.8 m exactly, where a factor of
// 0.01 would give 2.8000000000000003); an angle's number is multiplied by its unit in radians.
struct Unit {
  std::string_view name;
  double scale;
};
// The empty name serves a bare number: "280" is 0.28 m. Names are compared with lower-cased text,
// so entries have to be in lower case.
constexpr Unit kLengthUnits[] = {{"", 1000},
                                 {"mm", 1000},
                                 {"millimeter", 1000},
                                 {"millimetri", 1000},
                                 {"cm", 100},
                                 {"zentimeter", 100},
                                 {"centimetri", 100},
                                 {"m", 1},
                                 {"meter", 1},
                                 {"metri", 1}};
// 100 gon times π / 200 gives π / 2, a right angle.
constexpr Unit kAngleUnits[] = {{"", 0.017453292519943295},
                                {"\u00b0", 0.017453292519943295},
                                {"deg", 0.017453292519943295},
                                {"grad", 0.017453292519943295},
                                {"gradi", 0.017453292519943295},
                                {"gon", 3.141592653589793 / 200},
                                {"rad", 1}};

}  // namespace

grundlage::Result<double> parse_measure(std::string_view text, MeasureMode mode) {
  std::string s(grundlage::text::trim_white_space(text));
  // Only ASCII letters are lowered, which leaves the bytes of characters such as the degree sign
  // intact.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (std::size_t at; (at = s.find("\u2212")) != std::string::npos;) s.replace(at, 3, 1, '-');
  // Comma and point become the same, so "1.000,5" ends up with two points and is refused;
  // thousands separators are not read.
  for (char& c : s)
    if (c == ',') c = '.';
  if (s.empty() || s.size() > 48) return fail("Ein vollständiges Maß eingeben.");
  // The number ends at the first other character. "1e3" therefore splits into 1 and the unknown
  // unit e3 and is refused.
  std::size_t n = 0;
  while (n < s.size() && ((s[n] >= '0' && s[n] <= '9') || s[n] == '+' || s[n] == '-' || s[n] == '.')) ++n;
  const std::string_view number(s.data(), n);
  // A sign, then digits with at most one point.
  std::size_t i = number.starts_with('+') || number.starts_with('-') ? 1 : 0;
  bool digits = false, point = false, readable = i < number.size();
  // A sign behind the first place makes the number unreadable; a lone point has no digit and is
  // refused below.
  for (std::size_t k = i; k < number.size() && readable; ++k) {
    if (number[k] == '.') {
      readable = !point;
      point = true;
    } else if (number[k] >= '0' && number[k] <= '9') {
      digits = true;
    } else {
      readable = false;
    }
  }
  double value{};
  if (readable && digits) {
    // `from_chars` reads a minus itself but accepts no plus.
    const char* first = number.data() + (number.starts_with('+') ? 1 : 0);
    const auto r = std::from_chars(first, number.data() + number.size(), value);
    readable = r.ec == std::errc{} && r.ptr == number.data() + number.size();
  }
  if (!readable || !digits) return fail("Dezimalzahl mit Komma oder Punkt eintragen.");
  const std::string_view unit = grundlage::text::trim_white_space(std::string_view(s).substr(n));
  const double* scale = nullptr;
  const auto& units =
      mode == MeasureMode::length ? std::span<const Unit>(kLengthUnits) : std::span<const Unit>(kAngleUnits);
  for (const Unit& u : units)
    if (u.name == unit) scale = &u.scale;
  if (!scale)
    return fail(mode == MeasureMode::length ? "Längen in mm, cm oder m angeben."
                                            : "Winkel in °, gon oder rad angeben.");
  value = mode == MeasureMode::length ? value / *scale : value * *scale;
  const double limit = mode == MeasureMode::length ? 1'000'000.0 : 62'831.853071795864;
  // The limit holds for the converted value, in metres or radians; a negative value counts by its
  // magnitude.
  if (!(std::abs(value) <= limit)) return fail("Wert außerhalb des Zeichenbereichs.");
  return value;
}

// The first field is a length in each mode, and only polar reads the second as an angle. Absolute
// coordinates ignore the frame.
grundlage::Result<geometriekern::Point> parse_point_fields(const PointFrame& frame, PointMode mode,
                                                           std::string_view first, std::string_view second) {
  auto a = parse_length_text(first);
  if (!a) return std::unexpected(a.error());
  auto b = parse_measure(second, mode == PointMode::polar ? MeasureMode::angle : MeasureMode::length);
  if (!b) return std::unexpected(b.error());
  const geometriekern::Point u = frame.axis;
  const geometriekern::Point v{-u.y, u.x};
  if (mode == PointMode::absolute) return geometriekern::Point{*a, *b};
  if (mode == PointMode::local) {
    // With origin (10, 5), axis (0, 1) and the fields 2 m and 1 m, this is (10, 5) + (0, 2) + (-1,
    // 0) = (9, 7). The fields are true distances only if the axis has length 1.
    const geometriekern::Point p = frame.origin + *a * u + *b * v;
    if (!geometriekern::in_range(p))
      return fail(skizze::describe_profile_error(
          {std::nullopt, std::nullopt, geometriekern::ProfileErrorCode::OutOfRange}));
    return p;
  }
  // The frame becomes a line through its origin along its axis, from which the kernel sets off the
  // distance and angle.
  const geometriekern::konstruktion::ConstructionLine line{frame.origin, u};
  auto p = geometriekern::konstruktion::polar_point_from_line(line, *a, *b);
  if (!p) return fail(skizze::describe_profile_error({std::nullopt, std::nullopt, p.error().code}));
  return *p;
}

// Returns the height unchanged, in metres; NaN fails the comparison and is refused.
grundlage::Result<double> check_reference_height(double z) {
  if (!(std::abs(z) <= 10'000)) return fail("Bezugshöhe zwischen −10.000 und +10.000 m angeben.");
  return z;
}

}  // namespace ortval::profil
