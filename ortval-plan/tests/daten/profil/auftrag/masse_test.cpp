// Typed measures: units and their factors, the refusals in order, and points in their three modes.
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval::profil;

// An empty string stands for success, so the table can hold accepted and refused texts side by
// side.
std::string error_of(const auto& r) {
  return r ? std::string() : r.error().text;
}

TEST(TypedMeasure, UnitsAndRefusals) {
  struct Case {
    const char* text;
    MeasureMode mode;
    double value;
    const char* message;
  };
  // Radians per degree, pi / 180.
  const double deg = 0.017453292519943295;
  const std::string too_long(49, '1');
  // A number without a unit counts as millimetres, so "  1120 " is 1.12 m. That puts "1000000001"
  // one millimetre beyond the largest length, while "1000000 m" lies exactly on it and passes.
  // "1.000,5" fails for having both separators. "mm" fails on its missing number before the unit
  // is judged, while "1e3 mm" fails on the unit, as exponents are not read.
  const Case cases[] = {
      {"4,25 m", MeasureMode::length, 4.25, ""},
      {"280 cm", MeasureMode::length, 2.8, ""},
      {"  1120 ", MeasureMode::length, 1.12, ""},
      {"3800 mm", MeasureMode::length, 3.8, ""},
      {"\u2212250 MM", MeasureMode::length, -0.25, ""},
      {"+3 Meter", MeasureMode::length, 3, ""},
      {"17,5 Grad", MeasureMode::angle, 17.5 * deg, ""},
      {"100 gon", MeasureMode::angle, M_PI / 2, ""},
      {"90\u00b0", MeasureMode::angle, 90 * deg, ""},
      {"1 rad", MeasureMode::angle, 1, ""},
      {"", MeasureMode::length, 0, "Ein vollständiges Maß eingeben."},
      {too_long.c_str(), MeasureMode::length, 0, "Ein vollständiges Maß eingeben."},
      {"1.000,5 mm", MeasureMode::length, 0, "Dezimalzahl mit Komma oder Punkt eintragen."},
      {"mm", MeasureMode::length, 0, "Dezimalzahl mit Komma oder Punkt eintragen."},
      {"1e3 mm", MeasureMode::length, 0, "Längen in mm, cm oder m angeben."},
      {"5 km", MeasureMode::length, 0, "Längen in mm, cm oder m angeben."},
      {"5 metro", MeasureMode::length, 0, "Längen in mm, cm oder m angeben."},
      {"5 grad", MeasureMode::length, 0, "Längen in mm, cm oder m angeben."},
      {"5 mm", MeasureMode::angle, 0, "Winkel in °, gon oder rad angeben."},
      {"1000000001", MeasureMode::length, 0, "Wert außerhalb des Zeichenbereichs."},
      {"1000000 m", MeasureMode::length, 1'000'000, ""},
      {"62832 rad", MeasureMode::angle, 0, "Wert außerhalb des Zeichenbereichs."},
  };
  for (const Case& c : cases) {
    auto r = parse_measure(c.text, c.mode);
    EXPECT_EQ(error_of(r), c.message) << c.text;
    // A length is its number divided by the unit's count per metre, to the bit.
    if (r && c.mode == MeasureMode::length) {
      // Equality holds because 280 / 100 rounds to the same double as the literal 2.8. Multiplying
      // by 0.01, which is itself rounded, could miss by the last bit.
      EXPECT_EQ(*r, c.value) << c.text;
    } else if (r) {
      // Angles are scaled by a rounded pi, so a few units in the last place are allowed.
      EXPECT_DOUBLE_EQ(*r, c.value) << c.text;
    }
  }
}

TEST(TypedMeasure, PointFields) {
  const PointFrame turned{{1, 1}, {0, 1}};  // X along the plan's Y (down), Y to the plan's left
  // Absolute mode ignores the frame: the fields are plan coordinates, and the bare 300 is 0.3 m.
  auto absolute = parse_point_fields(turned, PointMode::absolute, "2 m", "300");
  ASSERT_TRUE(absolute);
  EXPECT_EQ(*absolute, (geometriekern::Point{2, 0.3}));
  // From (1, 1) go 2 m along the frame's X, which is (0, 1), and 1 m along its Y, which is (-1,
  // 0). That ends at (0, 3).
  auto local = parse_point_fields(turned, PointMode::local, "2 m", "1 m");
  ASSERT_TRUE(local);
  EXPECT_EQ(*local, (geometriekern::Point{0, 3}));
  // The fields are now length and angle, and a bare 90 means degrees. The angle counts from the
  // frame's X, so 2 m go along (-1, 0) from (1, 1) to (-1, 1).
  auto polar = parse_point_fields(turned, PointMode::polar, "2 m", "90");
  ASSERT_TRUE(polar);
  EXPECT_NEAR(polar->x, -1, 1e-12);
  EXPECT_NEAR(polar->y, 1, 1e-12);

  EXPECT_EQ(error_of(parse_point_fields(turned, PointMode::polar, "0", "0")),
            "Die Kante ist zu kurz. Endpunkt versetzen.");
  // A negative length is not taken as the opposite direction but refused like a zero one.
  EXPECT_EQ(error_of(parse_point_fields(turned, PointMode::polar, "-1 m", "0")),
            "Die Kante ist zu kurz. Endpunkt versetzen.");
  // Each field is fine by itself. It is the resulting X of 1,000,000.5 that leaves the range, so
  // the range is checked on the finished point.
  EXPECT_EQ(error_of(parse_point_fields({{999'999.5, 0}, {1, 0}}, PointMode::local, "1 m", "0")),
            "Punkt außerhalb des zulässigen Zeichenbereichs.");
  EXPECT_EQ(error_of(parse_point_fields(turned, PointMode::local, "x", "0")),
            "Dezimalzahl mit Komma oder Punkt eintragen.");
  // In polar mode the second field is read as an angle, so a length unit there is refused.
  EXPECT_EQ(error_of(parse_point_fields(turned, PointMode::polar, "1 m", "5 m")),
            "Winkel in °, gon oder rad angeben.");

  // The border of 10,000 m belongs to the range, while one millimetre beyond it does not.
  EXPECT_TRUE(check_reference_height(-10'000));
  EXPECT_EQ(error_of(check_reference_height(10'000.001)),
            "Bezugshöhe zwischen −10.000 und +10.000 m angeben.");
}

}  // namespace
