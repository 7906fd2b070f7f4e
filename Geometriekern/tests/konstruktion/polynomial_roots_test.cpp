#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Geometriekern/src/konstruktion_wurzeln/polynomial_roots.hpp"

namespace geometriekern::konstruktion {
namespace {

struct Case {
  const char* name;
  std::vector<double> coefficients;
  std::vector<double> roots;  // in the order returned
};

TEST(PolynomialRoots, Cases) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // (t − 0.2)(t − 0.8)² = −0.128 + 1.28t − 1.8t² + t³
  const Case cases[] = {
      {"no_coefficients", {}, {}},
      {"all_zero", {0, 0, 0}, {}},
      {"constant", {3}, {}},
      {"negligible_leading_term", {1, 1e-20}, {}},
      {"linear", {-0.25, 1}, {0.25}},
      {"linear_root_outside", {-2, 1}, {}},
      {"linear_roots_at_the_ends", {0, 1}, {0}},
      {"linear_root_at_one", {-1, 1}, {1}},
      {"leading_term_below_1e-16_dropped", {-0.5, 1, 1e-17}, {0.5}},
      {"double_root_from_breakpoint", {0.25, -1, 1}, {0.5}},
      {"roots_at_both_ends", {0, -1, 1}, {0, 1}},
      {"three_simple_roots", {-0.045, 0.59, -1.5, 1}, {0.1, 0.5, 0.9}},
      {"no_real_root_in_range", {1, 0, 1}, {}},
      {"nan_coefficient", {nan, 1, 1}, {}},
      {"infinite_coefficient", {-1, INFINITY}, {}},
  };
  for (const auto& c : cases) {
    const auto got = find_polynomial_roots(c.coefficients);
    ASSERT_EQ(got.size(), c.roots.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.roots[i], 1e-12) << c.name << " #" << i;
  }
}

TEST(PolynomialRoots, TangentRootComesFirstAndMayRepeat) {
  // (t − 0.2)(t − 0.8)²: the double root is a breakpoint of the derivative and is reported first; the
  // intervals beside it may bracket it again a little off, which callers merge.
  const auto got = find_polynomial_roots(std::vector<double>{-0.128, 0.96, -1.8, 1});
  ASSERT_GE(got.size(), 2u);
  EXPECT_NEAR(got[0], 0.8, 1e-15);
  EXPECT_NEAR(got[1], 0.2, 1e-15);
  for (std::size_t i = 2; i < got.size(); ++i) EXPECT_NEAR(got[i], 0.8, 1e-8);
}

TEST(PolynomialRoots, ScaleDoesNotChangeTheRoots) {
  // The thresholds are relative to the largest coefficient.
  for (double scale : {1e-200, 1e-30, 1.0, 1e30, 1e200}) {
    const std::vector<double> c{-0.045 * scale, 0.59 * scale, -1.5 * scale, 1 * scale};
    const auto got = find_polynomial_roots(c);
    ASSERT_EQ(got.size(), 3u) << scale;
    EXPECT_NEAR(got[1], 0.5, 1e-12) << scale;
  }
}

}  // namespace
}  // namespace geometriekern::konstruktion
