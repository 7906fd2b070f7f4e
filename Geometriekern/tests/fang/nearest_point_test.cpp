/*
 * Checks closest_point_on_segment on lines, arcs and cubics. A table of hand-worked cases fixes
 * the point, parameter and distance, including ties and projections that miss the arc. A second
 * test demands exact agreement between the fields of a hit, and a third compares random cubics
 * with an external high-precision script.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "Geometriekern/src/fang/fang.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/oracle.hpp"
#include "Grundlage/tests/support/random.hpp"

namespace geometriekern::fang {
namespace {

using testing_support::near_point;
using testing_support::piece;

const double kR = std::sqrt(0.5);

struct Case {
  const char* name;
  CurvePiece piece;
  Point query;
  Point point;
  double param;
  double distance;
};

TEST(NearestPoint, Cases) {
  const CurvePiece line = piece({0, 0}, Line{{2, 0}});
  const CurvePiece quarter = piece({1, 0}, Arc{{kR, kR}, {0, 1}});    // ccw around the origin
  const CurvePiece clockwise = piece({0, 1}, Arc{{kR, kR}, {1, 0}});  // the same arc run backwards
  const CurvePiece wide = piece({1, 0}, Arc{{-1, 0}, {0, -1}});       // three quarters, ccw
  const CurvePiece cubic = piece({0, 0}, Cubic{{1, 2}, {2, -2}, {3, 0}});
  const Point on_cubic = kurve::segment_point_at(cubic, 0.3);
  // On the quarter arc, (2, 2) lies 2√2 from the centre, so its distance is 2√2 − 1. From (-1, -1)
  // the projection falls at 225°, off the arc, and both ends are √5 away, so the start wins; from
  // (-1, -0.5) the end is nearer, √3.25 against √4.25. The wide arc sweeps 270°, which puts 225°
  // at parameter 5/6.
  const Case cases[] = {
      {"line_foot_between_equal_ends", line, {1, 5}, {1, 0}, 0.5, 5},
      {"line_beyond_end", line, {3, 1}, {2, 0}, 1, std::sqrt(2.0)},
      {"line_before_start", line, {-1, 0}, {0, 0}, 0, 1},
      {"line_on_it", line, {0.25, 0}, {0.25, 0}, 0.125, 0},
      {"arc_radial_projection", quarter, {2, 2}, {kR, kR}, 0.5, 2 * std::sqrt(2.0) - 1},
      {"arc_inside", quarter, {0.5, 0}, {1, 0}, 0, 0.5},
      {"arc_centre_takes_start_on_tie", quarter, {0, 0}, {1, 0}, 0, 1},
      {"arc_projection_misses_equal_ends", quarter, {-1, -1}, {1, 0}, 0, std::sqrt(5.0)},
      {"arc_projection_misses_nearer_end", quarter, {-1, -0.5}, {0, 1}, 1, std::sqrt(1 + 2.25)},
      {"arc_clockwise", clockwise, {2, 2}, {kR, kR}, 0.5, 2 * std::sqrt(2.0) - 1},
      {"arc_long_way_round", wide, {-2, -2}, {-kR, -kR}, 5.0 / 6, 2 * std::sqrt(2.0) - 1},
      {"cubic_point_on_curve", cubic, on_cubic, on_cubic, 0.3, 0},
      {"cubic_end_nearest", cubic, {4, 0}, {3, 0}, 1, 1},
  };
  for (const auto& c : cases) {
    const SegmentHit hit = closest_point_on_segment(c.piece, c.query);
    EXPECT_TRUE(near_point(hit.point, c.point, 1e-12)) << c.name;
    EXPECT_NEAR(hit.param, c.param, 1e-9) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-12) << c.name;
    // The tolerance on the parameter would accept 1 + 1e-10; these two bounds are strict.
    EXPECT_GE(hit.param, 0.0) << c.name;
    EXPECT_LE(hit.param, 1.0) << c.name;
  }
}

TEST(NearestPoint, EndsAreExactAndDistanceIsToThePointReturned) {
  const CurvePiece cubic = piece({0.1, 0.7}, Cubic{{3, 5}, {-2, 4}, {2.3, -1.1}});
  for (const Point q : {Point{-5, -5}, Point{0.1, 0.7}, Point{9, -3}, Point{0.3, 2.2}}) {
    const SegmentHit hit = closest_point_on_segment(cubic, q);
    // Exact equality: the distance has to be computed from the returned point, not taken from a
    // separate estimate.
    EXPECT_EQ(hit.distance, norm(hit.point - q));
    if (hit.param == 0.0) {
      EXPECT_EQ(hit.point, cubic.start);
    } else if (hit.param == 1.0) {
      EXPECT_EQ(hit.point, kurve::segment_end(cubic));
    }
  }
}

// Random cubics and query points against mpmath: all stationary points of the squared distance at
// 50 digits, plus both ends.
TEST(NearestPointOracle, CubicsMatchMpmath) {
  auto& rng = grundlage::testing::rng();
  // The top 53 bits scaled to [0, 1), then stretched to [-2, 2): a raw fraction of 0.5 gives 0.
  // Query points reach further, to [-3, 3).
  const auto u = [&] { return static_cast<double>(rng() >> 11) * 0x1.0p-53 * 4 - 2; };
  std::ostringstream in;
  std::vector<SegmentHit> ours;
  constexpr int kCases = 300;
  in << kCases << "\n";
  char buf[64];
  for (int n = 0; n < kCases; ++n) {
    const Point s{u(), u()}, f{u(), u()}, l{u(), u()}, e{u(), u()}, q{u() * 1.5, u() * 1.5};
    const CurvePiece p = piece(s, Cubic{f, l, e});
    ours.push_back(closest_point_on_segment(p, q));
    for (const Point v : {s, f, l, e, q}) {
      // 17 significant digits carry a double through text unchanged, so the script works on
      // exactly the same input.
      std::snprintf(buf, sizeof buf, "%.17g %.17g ", v.x, v.y);
      in << buf;
    }
    in << "\n";
  }
  const auto run = testing_support::run_python_oracle("Geometriekern/tests/fang/oracle_nearest.py", in.str());
  // A missing oracle skips the test, whereas one that runs and fails makes it fail.
  if (run.status == testing_support::OracleRun::Status::Unavailable) GTEST_SKIP() << run.detail;
  ASSERT_EQ(run.status, testing_support::OracleRun::Status::Ok) << run.detail;
  std::istringstream out(run.output);
  for (int n = 0; n < kCases; ++n) {
    double distance = 0, param = 0, second = 0;
    ASSERT_TRUE(out >> distance >> param >> second) << n;
    EXPECT_NEAR(ours[n].distance, distance, 1e-12 * std::max(1.0, distance)) << "case " << n;
    // The parameter is only defined where the runner-up is clearly farther.
    if (second - distance > 1e-6) {
      // Looser than the distance check because, near a minimum off the curve, the distance changes
      // only with the square of a small parameter error.
      EXPECT_NEAR(ours[n].param, param, 1e-6) << "case " << n;
    }
  }
}

}  // namespace
}  // namespace geometriekern::fang
