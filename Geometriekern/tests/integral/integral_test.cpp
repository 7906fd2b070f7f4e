#include "Geometriekern/src/integral/integral.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>

#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/oracle.hpp"

namespace geometriekern::integral {
namespace {

using testing_support::piece;
constexpr double pi = std::numbers::pi;

TEST(SegmentLength, ClosedFormsAndClamping) {
  const CurvePiece line = piece({0, 0}, Line{{3, 4}});
  EXPECT_EQ(segment_length(line), 5);
  EXPECT_EQ(segment_length_to(line, 0.5), 2.5);
  EXPECT_EQ(segment_length_to(line, -1), 0);
  EXPECT_EQ(segment_length_to(line, 7), 5);

  const double r = std::sqrt(2.0);
  const CurvePiece cw_quarter = piece({2, 0}, Arc{{r, -r}, {0, -2}});  // radius 2, sweep -pi/2
  EXPECT_NEAR(segment_length(cw_quarter), pi, 1e-14);

  const CurvePiece even = piece({0, 0}, Cubic{{1, 0}, {2, 0}, {3, 0}});
  EXPECT_NEAR(segment_length(even), 3, 1e-15);
  EXPECT_NEAR(segment_length_to(even, 0.25), 0.75, 1e-15);
  EXPECT_EQ(segment_length_to(even, -1), 0);
  EXPECT_EQ(segment_length_to(even, 7), segment_length(even));
}

TEST(SegmentParamAtLength, InverseOfLength) {
  const CurvePiece line = piece({0, 0}, Line{{3, 4}});
  EXPECT_EQ(segment_param_at_length(line, 1), 0.2);
  EXPECT_EQ(segment_param_at_length(line, 0), 0.0);
  EXPECT_EQ(segment_param_at_length(line, 5), 1.0);
  EXPECT_FALSE(segment_param_at_length(line, 5.000000001));
  EXPECT_FALSE(segment_param_at_length(line, -1e-300));
  EXPECT_FALSE(segment_param_at_length(line, std::nan("")));

  const CurvePiece even = piece({0, 0}, Cubic{{1, 0}, {2, 0}, {3, 0}});
  EXPECT_NEAR(*segment_param_at_length(even, 1.5), 0.5, 1e-15);

  // On a curved cubic the parameter found reproduces the length asked for.
  const CurvePiece bent = piece({0, 0}, Cubic{{0, 3}, {4, 3}, {4, 0}});
  for (double s : {0.1, 1.0, 3.3, 6.0}) {
    const auto t = segment_param_at_length(bent, s);
    ASSERT_TRUE(t) << s;
    EXPECT_NEAR(segment_length_to(bent, *t), s, 1e-9) << s;
  }
}

TEST(SegmentAreaMoments, ClosedForms) {
  // Unit square of four lines about the origin.
  const Point sq[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  AreaMoments sum{};
  for (int i = 0; i < 4; ++i) {
    const AreaMoments m = segment_area_moments(piece(sq[i], Line{sq[i + 1]}), {0, 0});
    sum = {sum.moment_x + m.moment_x, sum.moment_y + m.moment_y, sum.area + m.area};
  }
  EXPECT_NEAR(sum.area, 1, 1e-15);
  EXPECT_NEAR(sum.moment_x, 0.5, 1e-15);
  EXPECT_NEAR(sum.moment_y, 0.5, 1e-15);
  // The triangle's moment is area·(S′ + E′)/3 to the last bit: 5·(1/3) would round one unit lower.
  const AreaMoments tri = segment_area_moments(piece({5, 0}, Line{{0, 0.4}}), {0, 0});
  EXPECT_EQ(tri.area, 1);
  EXPECT_EQ(tri.moment_x, 5.0 / 3);

  // Half circle about its centre: the triangle part is zero.
  const AreaMoments half = segment_area_moments(piece({1, 0}, Arc{{0, 1}, {-1, 0}}), {0, 0});
  EXPECT_NEAR(half.area, pi / 2, 1e-15);
  EXPECT_NEAR(half.moment_y, 2.0 / 3, 1e-15);
  EXPECT_NEAR(half.moment_x, 0, 1e-15);
  // The clockwise half has the negative area and the same centroid.
  const AreaMoments cw = segment_area_moments(piece({1, 0}, Arc{{0, -1}, {-1, 0}}), {0, 0});
  EXPECT_NEAR(cw.area, -pi / 2, 1e-15);
  EXPECT_NEAR(cw.moment_y / cw.area, -4 / (3 * pi), 1e-15);
}

// Circular segments over the chord (-1.5, 0)-(1.5, 0) with o on the chord, so that the triangle part is
// exactly zero; area and centroid height from mpmath at 40 digits for the double through point. The flat
// sweeps (series) would lose digits with th - sin th taken directly.
TEST(SegmentAreaMoments, FlatArcSeriesAndSwitchOver) {
  struct Case {
    double sweep;
    double h;  // height of the through point (0, h)
    double area;
    double centroid_y;
  };
  const Case cases[] = {
      {2.0, 0.8194537347656857, 1.7329282008818876242, 0.33524146996304734357},
      {0.1, 0.03750781445361922, 0.07502500893154855822, 0.015003929643128158156},
      {0.125, 0.04689026475188393, 0.093798855387036189353, 0.018757676262104420154},
      {0.1250001, 0.04689030228852891, 0.093798930504332857459, 0.018757691280532700341},
      {0.001, 0.00037500000781250017, 0.00075000002500000083488, 0.00015000000392857152412},
      {1e-06, 3.7500000000000774e-07, 7.5000000000002485235e-7, 1.5000000000000401191e-7},
  };
  for (const auto& c : cases) {
    const CurvePiece p = piece({-1.5, 0}, Arc{{0, c.h}, {1.5, 0}});
    ASSERT_TRUE(p.arc);
    EXPECT_NEAR(p.arc->sweep, -c.sweep, 1e-12 * c.sweep) << c.sweep;
    const AreaMoments a = segment_area_moments(p, {0, 0});
    EXPECT_NEAR(a.area / -c.area, 1, 1e-11) << c.sweep;  // clockwise
    // The centroid is taken from the centre, so its error scales with the radius.
    EXPECT_NEAR(a.moment_y / a.area, c.centroid_y, 1e-13 * p.arc->radius) << c.sweep;
    EXPECT_NEAR(a.moment_x, 0, 1e-15) << c.sweep;
  }
}

// Cubic moments are exact: a cubic whose controls lie on the chord sweeps the triangle, and a closed
// cubic ring agrees with a fine polygon.
TEST(SegmentAreaMoments, CubicAgainstTriangleAndPolygon) {
  const CurvePiece straight = piece({1, 1}, Cubic{{2, 1.5}, {2.5, 1.75}, {3, 2}});
  const AreaMoments as_line = segment_area_moments(piece({1, 1}, Line{{3, 2}}), {-1, 4});
  const AreaMoments as_cubic = segment_area_moments(straight, {-1, 4});
  EXPECT_NEAR(as_cubic.area, as_line.area, 1e-14);
  EXPECT_NEAR(as_cubic.moment_x, as_line.moment_x, 1e-13);
  EXPECT_NEAR(as_cubic.moment_y, as_line.moment_y, 1e-13);

  const CurvePiece bump = piece({0, 0}, Cubic{{1, 3}, {3, 3}, {4, 0}});
  const Point o{0.7, -0.4};
  const AreaMoments exact = segment_area_moments(bump, o);
  double area = 0, mx = 0, my = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const Point a = kurve::segment_point_at(bump, double(i) / n) - o;
    const Point b = kurve::segment_point_at(bump, double(i + 1) / n) - o;
    const double t = cross(a, b) / 2;
    area += t;
    mx += t * (a.x + b.x) / 3;
    my += t * (a.y + b.y) / 3;
  }
  EXPECT_NEAR(exact.area, area, 1e-7);
  EXPECT_NEAR(exact.moment_x, mx, 1e-7);
  EXPECT_NEAR(exact.moment_y, my, 1e-7);
}

// A 0.03 m ring of four cubics keeps its area far from the origin (the power form once came from absolute
// coordinates there and lost digits). The ring near the origin is the far one moved back exactly.
TEST(SegmentAreaMoments, SmallCubicRingFarFromTheOrigin) {
  for (const Point at : {Point{999'999.95, 999'999.95}, Point{-999'999.95, 123'456.78}}) {
    const double r = 0.015, k = 0.5523 * r;
    const Point p[4] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
    std::vector<Point> far;  // start, first, last per piece
    for (int i = 0; i < 4; ++i) {
      const Point a = p[i], b = p[(i + 1) % 4];
      far.insert(
          far.end(),
          {at + a, at + a + Point{-a.y / r * k, a.x / r * k}, at + b - Point{-b.y / r * k, b.x / r * k}});
    }
    const auto area = [&](Point shift) {
      double sum = 0;
      for (int i = 0; i < 4; ++i) {
        const Point s = far[3 * i] - shift, f = far[3 * i + 1] - shift, l = far[3 * i + 2] - shift;
        const Point e = far[3 * ((i + 1) % 4)] - shift;
        sum += segment_area_moments(piece(s, Cubic{f, l, e}), far[0] - shift).area;
      }
      return sum;
    };
    const double near = area(at);
    EXPECT_NEAR(area({0, 0}), near, near * 1e-12) << at;
  }
}

TEST(CompensatedSum, KeepsSmallTerms) {
  CompensatedSum s;
  s.add(1e16);
  s.add(1);
  s.add(-1e16);
  EXPECT_EQ(s.value(), 1);
}

// Cubic lengths against an mpmath quadrature on random pieces, including near-cusps and loops.
TEST(SegmentLengthOracle, RandomCubicsAgainstMpmath) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> coord(-50, 50), param(0.05, 1);
  std::vector<CurvePiece> pieces;
  std::vector<double> ts;
  std::ostringstream cases;
  char buf[512];
  while (pieces.size() < 40) {
    const Point s{coord(rng), coord(rng)};
    const Cubic c{{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
    auto p = kurve::make_segment(s, c);
    if (!p) continue;
    const double t = pieces.size() % 3 == 0 ? 1.0 : param(rng);
    std::snprintf(buf,
                  sizeof buf,
                  "%.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n",
                  s.x,
                  s.y,
                  c.first.x,
                  c.first.y,
                  c.last.x,
                  c.last.y,
                  c.end.x,
                  c.end.y,
                  t);
    cases << buf;
    pieces.push_back(*p);
    ts.push_back(t);
  }
  // A nearly cusped cubic: the handles cross so that the speed almost vanishes inside.
  const CurvePiece cusp = piece({0, 0}, Cubic{{3, 3}, {0, 3}, {3, 0.0001}});
  std::snprintf(buf, sizeof buf, "0 0 3 3 0 3 3 0.0001 1\n");
  cases << buf;
  pieces.push_back(cusp);
  ts.push_back(1);

  const auto run =
      testing_support::run_python_oracle("Geometriekern/tests/integral/oracle_cubic_length.py", cases.str());
  if (run.status == testing_support::OracleRun::Status::Unavailable) GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, testing_support::OracleRun::Status::Ok) << run.detail;
  std::istringstream answers(run.output);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    double want = 0;
    ASSERT_TRUE(answers >> want) << i;
    const double got = segment_length_to(pieces[i], ts[i]);
    EXPECT_NEAR(got, want, std::max(want, 1.0) * 1e-9) << "case " << i;
  }
}

}  // namespace
}  // namespace geometriekern::integral
