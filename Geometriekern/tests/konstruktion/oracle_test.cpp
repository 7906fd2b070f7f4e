/*
 * Checks root finding and curve intersection against independent Python scripts on random input.
 * Each test first computes the library's answers while writing the same cases as text, then runs
 * the script once for the whole batch and reads the replies back in case order. Writer, script and
 * reader must therefore agree on the layout of the text. An unavailable oracle skips the test,
 * whereas one that ran and failed makes it fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "Geometriekern/src/konstruktion/konstruktion.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/oracle.hpp"
#include "Grundlage/tests/support/random.hpp"

namespace geometriekern::konstruktion {
namespace {

using testing_support::OracleRun;

// Converts the engine's bits itself, because the standard distributions may give different numbers
// on different standard libraries, while mt19937_64 is fully specified.
class Random {
 public:
  explicit Random(std::uint64_t seed) : rng_(seed) {}
  // Keeps the top 53 bits, as many as a double's significand holds, and scales them by 2^-53. The
  // result lies in [0, 1) and is exact.
  double unit() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
  double in(double lo, double hi) { return lo + (hi - lo) * unit(); }
  std::uint64_t next() { return rng_(); }

 private:
  std::mt19937_64 rng_;
};

std::string num(double v) {
  char buf[40];
  // 17 significant digits let the reader recover the same double, so both sides work on identical
  // input.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Sorted roots with near-equal values merged, as callers use them.
std::vector<double> merged(std::vector<double> r) {
  std::sort(r.begin(), r.end());
  std::vector<double> out;
  for (double v : r) {
    // Compares with the last value kept, which relies on the sort above. 0.8 followed by 0.8 +
    // 4e-10 leaves just the first.
    if (out.empty() || v - out.back() > 1e-9) out.push_back(v);
  }
  return out;
}

TEST(PolynomialRootsOracle, RandomPolynomialsMatchMpmath) {
  // A fixed seed repeats the same 400 polynomials on each run, unlike the curve test below.
  Random rnd(314159);
  constexpr int kCases = 400;
  std::ostringstream in;
  in << kCases << "\n";
  std::vector<std::vector<double>> ours;
  for (int n = 0; n < kCases; ++n) {
    // Product of real factors (t − r) and possibly one quadratic without real roots, degree 1 to 6.
    std::vector<double> c{rnd.in(0.5, 3) * (rnd.next() & 1 ? 1 : -1)};
    // Multiplies by convolving coefficients in ascending order: {-0.5, 1} times {-0.2, 1} gives
    // {0.1, -0.7, 1}. The factors have leading coefficient 1, so the first constant, at least 0.5
    // in size, remains the leading one.
    const auto times = [&](std::vector<double> f) {
      std::vector<double> r(c.size() + f.size() - 1, 0.0);
      for (std::size_t i = 0; i < c.size(); ++i)
        for (std::size_t j = 0; j < f.size(); ++j) r[i + j] += c[i] * f[j];
      c = r;
    };
    const int real = 1 + static_cast<int>(rnd.next() % 6);
    // Roots are drawn beyond [0, 1] on purpose, so those that must be left out of the result are
    // covered too.
    for (int i = 0; i < real; ++i) times({-rnd.in(-0.5, 1.5), 1});
    // The limit of four real factors keeps the degree at 6 or less once the quadratic is added.
    if (real <= 4 && (rnd.next() & 1)) {
      // The quadratic has the roots re ± i·im. With im at least 0.05 it stays clear of a real
      // double root.
      const double re = rnd.in(0, 1), im = rnd.in(0.05, 1);
      times({re * re + im * im, -2 * re, 1});
    }
    ours.push_back(merged(find_polynomial_roots(c)));
    in << c.size();
    for (double v : c) in << " " << num(v);
    in << "\n";
  }
  const auto run =
      testing_support::run_python_oracle("Geometriekern/tests/konstruktion/oracle_roots.py", in.str());
  if (run.status == OracleRun::Status::Unavailable) GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, OracleRun::Status::Ok) << run.detail;
  std::istringstream out(run.output);
  for (int n = 0; n < kCases; ++n) {
    std::size_t count = 0;
    ASSERT_TRUE(out >> count) << n;
    std::vector<double> want(count);
    for (double& v : want) out >> v;
    // Equal sizes have to be certain before the loop indexes both lists.
    ASSERT_EQ(ours[n].size(), want.size()) << "case " << n;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(ours[n][i], want[i], 1e-10) << "case " << n;
  }
}

std::string describe(const CurvePiece& p) {
  std::ostringstream os;
  // Arcs go out as circle, start angle and sweep, so the script needs no three-point construction
  // of its own. They are tested first, since a piece that is neither arc nor cubic falls through
  // to the line format.
  if (p.arc) {
    os << "A " << num(p.arc->center.x) << " " << num(p.arc->center.y) << " " << num(p.arc->radius) << " "
       << num(p.arc->start_angle) << " " << num(p.arc->sweep);
  } else if (const auto* c = std::get_if<Cubic>(&p.edge)) {
    os << "C";
    for (const Point q : {p.start, c->first, c->last, c->end}) os << " " << num(q.x) << " " << num(q.y);
  } else {
    const Point e = kurve::segment_end(p);
    os << "L " << num(p.start.x) << " " << num(p.start.y) << " " << num(e.x) << " " << num(e.y);
  }
  return os.str();
}

TEST(IntersectionsOracle, RandomCurvePairsMatchRefinedPolylineCrossings) {
  Random rnd(grundlage::testing::seed());
  constexpr int kCases = 150;
  // Braces evaluate left to right, so x is drawn before y and a seed gives the same points with
  // any compiler.
  const auto pt = [&] { return Point{rnd.in(-2, 2), rnd.in(-2, 2)}; };
  const auto make = [&](int kind) -> CurvePiece {
    for (;;) {
      const Point s = pt();
      // Placeholder failure; the branch for the requested kind overwrites it, and a refused piece
      // leads to another draw.
      ProfileResult<CurvePiece> p = profile_fail(ProfileErrorCode::NoEdge);
      if (kind == 0) p = kurve::make_segment(s, Line{pt()});
      if (kind == 1) p = kurve::make_segment(s, Arc{pt(), pt()});
      if (kind == 2) p = kurve::make_segment(s, Cubic{pt(), pt(), pt()});
      // The width limit concerns arcs: three nearly collinear points give a huge circle. Lines and
      // cubics stay within the 4-wide square their points come from.
      if (p && kurve::segment_bounds(*p).max_x - kurve::segment_bounds(*p).min_x < 8) return *p;
    }
  };
  std::ostringstream in;
  in << kCases << "\n";
  std::vector<std::vector<Point>> ours;
  for (int n = 0; n < kCases; ++n) {
    // line–cubic, arc–cubic, cubic–cubic and arc–arc in turn
    const int kinds[4][2] = {{0, 2}, {1, 2}, {2, 2}, {1, 1}};
    const CurvePiece a = make(kinds[n % 4][0]);
    const CurvePiece b = make(kinds[n % 4][1]);
    const auto got = intersect_segments(a, b);
    ASSERT_TRUE(got.has_value()) << "case " << n;
    ours.push_back(*got);
    in << describe(a) << "\n" << describe(b) << "\n";
  }
  const auto run = testing_support::run_python_oracle(
      "Geometriekern/tests/konstruktion/oracle_intersections.py", in.str());
  if (run.status == OracleRun::Status::Unavailable) GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, OracleRun::Status::Ok) << run.detail;
  std::istringstream out(run.output);
  int compared = 0;
  for (int n = 0; n < kCases; ++n) {
    int unclear = 0;
    std::size_t count = 0;
    ASSERT_TRUE(out >> unclear >> count) << n;
    std::vector<Point> want(count);
    for (Point& p : want) out >> p.x >> p.y;
    // Skipped after its points were read, because leaving them in the stream would shift all later
    // cases.
    if (unclear) continue;
    ++compared;
    ASSERT_EQ(ours[n].size(), want.size()) << "case " << n;
    for (const Point& w : want) {
      // Matching ignores order; the equal counts checked above rule out surplus points.
      const bool matched =
          std::any_of(ours[n].begin(), ours[n].end(), [&](Point p) { return norm(p - w) < 1e-9; });
      EXPECT_TRUE(matched) << "case " << n << ": oracle point (" << w.x << ", " << w.y << ") not found";
    }
  }
  // Integer arithmetic makes the bound 112, so at least 113 of the 150 cases must be clear.
  // Without it the test could pass while comparing almost nothing.
  EXPECT_GT(compared, kCases * 3 / 4);
}

}  // namespace
}  // namespace geometriekern::konstruktion
