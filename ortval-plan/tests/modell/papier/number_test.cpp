/*
 * Checks append_fixed against the C library's "%.*f", first on a table of chosen values at several
 * precisions, then on random values at five decimals. Both results are compared as strings, so a
 * differing last digit, sign or number of zeros fails the test.
 */
#include "ortval-plan/src/modell/papier/number.hpp"
#include "Grundlage/tests/support/random.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace ortval::papier {
namespace {

// 1e300 with 9 decimals needs 301 digits, a point and 9 more, 311 characters in all, which the 400
// bytes hold.
std::string printed(double v, int decimals) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// The fast path must agree with printf everywhere, ties and signs included.
TEST(FixedNumbers, AsPrintfWritesThem) {
  const double fixed_cases[] = {0.0,
                                -0.0,
                                1.5,
                                2.5,
                                -2.5,
                                0.125,
                                1e-7,
                                -1e-7,
                                297.0,
                                841.889764,
                                1e12,
                                1e300,
                                0.00005,
                                0.000049999,
                                123456.789012,
                                -0.3,
                                1.0000005};
  for (const double v : fixed_cases)
    for (const int d : {0, 4, 5, 6, 7, 9}) {
      std::string out;
      append_fixed(out, v, d);
      EXPECT_EQ(out, printed(v, d)) << v << " " << d;
    }
  auto& random = grundlage::testing::rng();
  std::uniform_real_distribution<double> spread(-2000, 2000);
  for (int i = 0; i < 200000; ++i) {
    // Rounding to float makes exact ties common. Floats from 1024 up to 2000 lie 2^-13 apart, and
    // each odd multiple of 1/64, such as 1024.015625, is a tie at five decimals, so about one
    // value in 256 there hits one. Plain doubles would hardly ever.
    const double v = static_cast<float>(spread(random));
    std::string out;
    append_fixed(out, v, 5);
    ASSERT_EQ(out, printed(v, 5)) << v;
  }
}

}  // namespace
}  // namespace ortval::papier
