// Shown numbers: fixed decimals, a decimal comma, trimmed zeros and the sign; typed numbers read back.
#include "Grundlage/text/decimal.hpp"

#include <gtest/gtest.h>

namespace grundlage::text {
namespace {

TEST(DecimalComma, Table) {
  const struct {
    double v;
    int places;
    Zeros zeros;
    bool plus;
    const char* shown;
  } cases[] = {
      {2.5, 3, Zeros::keep, false, "2,500"},
      {2.5, 3, Zeros::trim, false, "2,5"},
      {100.0, 3, Zeros::trim, false, "100"},      // zeros before the comma stay
      {100.0, 0, Zeros::trim, false, "100"},      // no decimals, nothing to trim
      {-0.0001, 3, Zeros::trim, false, "0"},      // no negative zero after trimming
      {-0.0001, 3, Zeros::keep, false, "0,000"},  // no negative zero either
      {-0.0001, 3, Zeros::keep, true, "+0,000"},
      {-0.0001, 3, Zeros::trim, true, "+0"},
      {0.25, 3, Zeros::trim, true, "+0,25"},
      {-0.4, 0, Zeros::keep, false, "0"},
      {-0.6, 0, Zeros::keep, false, "-1"},
      {0.0125, 3, Zeros::keep, true, "+0,013"},
      {-1.25, 1, Zeros::keep, true, "-1,2"},  // printf rounds half to even on the binary value
      {1e20, 2, Zeros::keep, false, "100000000000000000000,00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decimal_comma(c.v, c.places, c.zeros, c.plus), c.shown) << c.v << " " << c.places;
}

// The shortest form keeps the digits of the value's own type and never writes an exponent.
TEST(ShortestComma, OwnTypeAndNoExponent) {
  EXPECT_EQ(shortest_comma(0.1f), "0,1");  // as a double 0.10000000149…
  EXPECT_EQ(shortest_comma(0.1), "0,1");
  EXPECT_EQ(shortest_comma(double(0.1f)), "0,10000000149011612");
  EXPECT_EQ(shortest_comma(1302.5), "1302,5");
  EXPECT_EQ(shortest_comma(240.0f), "240");
  EXPECT_EQ(shortest_comma(1e20), "100000000000000000000");
  EXPECT_EQ(shortest_comma(2.5e-7), "0,00000025");
  EXPECT_EQ(shortest_comma(-12.25f), "-12,25");
  EXPECT_EQ(shortest_comma(-0.0), "0");
}

// Every unit with its own decimals; rounding at the last shown place, no negative zero, large values whole.
TEST(MeasureText, DecimalsByUnit) {
  const struct {
    double v;
    Unit unit;
    const char* shown;
  } cases[] = {
      {1990.930832, Unit::mm, "1991 mm"},
      {-0.4, Unit::mm, "0 mm"},
      {3.0, Unit::m, "3,000 m"},
      {0.265, Unit::m, "0,265 m"},
      {0.0005, Unit::m, "0,001 m"},  // the binary value lies just above the half
      {0.0004, Unit::m, "0,000 m"},
      {-0.0004, Unit::m, "0,000 m"},
      {-0.0006, Unit::m, "-0,001 m"},
      {30.643473, Unit::m2, "30,64 m²"},
      {-0.001, Unit::m2, "0,00 m²"},
      {7.354434, Unit::m3, "7,354 m³"},
      {9.0505, Unit::m3, "9,050 m³"},
      {28.04, Unit::deg, "28,0°"},
      {-0.04, Unit::deg, "0,0°"},
      {1234567.891, Unit::m, "1234567,891 m"},
      {1e15, Unit::m2, "1000000000000000,00 m²"},
  };
  for (const auto& c : cases) EXPECT_EQ(measure_text(c.v, c.unit), c.shown) << c.v;
  EXPECT_EQ(measure_number(-2.5, Unit::m), "-2,500");
  EXPECT_EQ(measure_text(30.6, Unit::m2, Zeros::trim), "30,6 m²");
  EXPECT_EQ(measure_text(-0.0001, Unit::m3, Zeros::trim), "0 m³");
}

TEST(DecimalText, CommaOrPointAndNothingElse) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {" 12,5 ", 12.5},
      {"12.5", 12.5},
      {"-4,25", -4.25},
      {"+3", 3.0},
      {",5", 0.5},
      {"5,", 5.0},
      {"2,5e3", 2500.0},
      {"1e-400", 0.0},  // too small rounds to zero
      {"1,2,3", std::nullopt},
      {"1.234,5", std::nullopt},
      {"12 5", std::nullopt},
      {"12 mm", std::nullopt},
      {"+-3", std::nullopt},
      {"1e", std::nullopt},
      {",", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"abc", std::nullopt},
      {"inf", std::nullopt},
      {"NaN", std::nullopt},
      {"1e400", std::nullopt},  // too large for a double
  };
  for (const auto& c : cases) EXPECT_EQ(parse_decimal_text(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace grundlage::text
