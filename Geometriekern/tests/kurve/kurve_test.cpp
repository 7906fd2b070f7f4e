/*
 * Tests the operations on a single curve piece, from building one out of a start point and an edge
 * to evaluating, bounding, splitting, flattening and cutting it at a height. Expected values come
 * mostly from unit-circle arcs and small cubics that can be worked out by hand; where that is
 * awkward, dense sampling or a finite difference takes over. Exact comparison is used where a
 * result must be the stored point itself, and a tolerance where it is computed. Several functions
 * write into a list owned by the caller, so the tests also pin what that list holds after a
 * refusal.
 */
#include "Geometriekern/src/kurve/kurve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "Geometriekern/tests/support/fixtures.hpp"

namespace geometriekern::kurve {
namespace {

using testing_support::fails_with;
using testing_support::near_bounds;
using testing_support::near_point;
using testing_support::piece;
using C = ProfileErrorCode;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = std::numbers::pi;

TEST(MakeSegment, RefusesInCheckOrder) {
  struct Case {
    const char* name;
    Point start;
    Edge edge;
    C code;
  };
  // Some rows have two defects and so fix which check wins: a NaN through point on a chord of 9e-7
  // reports TooShort, so the chord is measured before the through point is looked at. On a chord
  // of normal length the same NaN gives OutOfRange. The large-radius row has half chord 5 and
  // height 1e-6, hence a radius of about 25 / 2e-6 = 1.25e7. In the bulge row all three points are
  // in range, but the circle passes 1'000'000 between them.
  const Case cases[] = {
      {"start_out_of_range", {1'000'001, 0}, Line{{0, 0}}, C::OutOfRange},
      {"nan_end", {0, 0}, Line{{kNaN, 0}}, C::OutOfRange},
      {"infinite_start", {std::numeric_limits<double>::infinity(), 0}, Line{{0, 0}}, C::OutOfRange},
      {"line_shorter_than_limit", {0, 0}, Line{{0.0000009, 0}}, C::TooShort},
      {"short_chord_before_arc_checks", {0, 0}, Arc{{kNaN, 0}, {0.0000009, 0}}, C::TooShort},
      {"nan_through", {0, 0}, Arc{{kNaN, 1}, {2, 0}}, C::OutOfRange},
      {"through_near_end", {0, 0}, Arc{{1, 0.0000005}, {1, 0}}, C::BadArc},
      {"through_on_start", {0, 0}, Arc{{0, 0}, {1, 0}}, C::BadArc},
      {"collinear_arc", {0, 0}, Arc{{1, 0}, {2, 0}}, C::BadArc},
      {"radius_above_ten_million", {0, 0}, Arc{{5, 1e-6}, {10, 0}}, C::BadArc},
      {"arc_bulges_out_of_range", {999'999.9, 0}, Arc{{1'000'000, 0.3}, {999'999.9, 1}}, C::OutOfRange},
      {"cubic_control_out_of_range", {0, 0}, Cubic{{0, 2e6}, {1, 1}, {2, 0}}, C::OutOfRange},
      {"cubic_first_on_start", {0, 0}, Cubic{{0, 0}, {1, 1}, {2, 0}}, C::Reversal},
      {"cubic_last_on_end", {0, 0}, Cubic{{1, 1}, {2, 0}, {2, 0}}, C::Reversal},
  };
  for (const auto& c : cases) EXPECT_TRUE(fails_with(make_segment(c.start, c.edge), c.code)) << c.name;
}

TEST(MakeSegment, ArcSweepFollowsPointOrder) {
  struct Case {
    const char* name;
    Point start, through, end;
    double sweep;
  };
  // Positive sweeps run counter-clockwise. The through point picks the way round, so the size may
  // exceed pi: from angle 0 over 90° to 270° is 1.5 pi, while from 0 over -180° to -270° is -1.5
  // pi.
  const Case cases[] = {
      {"half_ccw", {1, 0}, {0, 1}, {-1, 0}, pi},
      {"half_cw", {1, 0}, {0, -1}, {-1, 0}, -pi},
      {"long_side_ccw", {1, 0}, {0, 1}, {0, -1}, 1.5 * pi},
      {"long_side_cw", {1, 0}, {-1, 0}, {0, 1}, -1.5 * pi},
      {"quarter_ccw", {1, 0}, {std::sqrt(0.5), std::sqrt(0.5)}, {0, 1}, 0.5 * pi},
  };
  for (const auto& c : cases) {
    auto p = make_segment(c.start, Arc{c.through, c.end});
    ASSERT_TRUE(p) << c.name;
    ASSERT_TRUE(p->arc) << c.name;
    EXPECT_NEAR(p->arc->sweep, c.sweep, 1e-12) << c.name;
    EXPECT_NEAR(p->arc->radius, 1, 1e-12) << c.name;
    EXPECT_TRUE(near_point(p->arc->center, {0, 0}, 1e-12)) << c.name;
    // All rows start at (1, 0), which is angle 0 on the unit circle.
    EXPECT_NEAR(p->arc->start_angle, 0, 1e-12) << c.name;
  }
  auto line = make_segment({0, 0}, Line{{1, 0}});
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->arc);
}

TEST(SegmentPointAt, EndsAreExactOutsideTheRange) {
  // 0.1 and 0.3 have no exact binary form, so an end recomputed by interpolation could differ in
  // the last bit. The exact comparisons below require the stored ends, which neighbouring pieces
  // rely on to join without a gap.
  const Point s{0.1, 0.3};
  const CurvePiece pieces[] = {piece(s, Line{{2.7, 1.9}}),
                               piece(s, Arc{{1.3, 2.2}, {2.7, 1.9}}),
                               piece(s, Cubic{{1, 3}, {2, -1}, {2.7, 1.9}})};
  for (const auto& p : pieces) {
    // Parameters outside [0, 1] are clamped to the nearer end; the curve is not extended.
    EXPECT_EQ(segment_point_at(p, -0.5), s);
    EXPECT_EQ(segment_point_at(p, 0), s);
    EXPECT_EQ(segment_point_at(p, 2), (Point{2.7, 1.9}));
    EXPECT_EQ(segment_point_at(p, 1), (Point{2.7, 1.9}));
  }
}

TEST(SegmentPointAt, InteriorPointsAndDerivatives) {
  const CurvePiece arc = piece({1, 0}, Arc{{0, 1}, {-1, 0}});
  EXPECT_TRUE(near_point(segment_point_at(arc, 0.5), {0, 1}, 1e-15));
  EXPECT_TRUE(near_point(segment_point_at(arc, 0.25), {std::sqrt(0.5), std::sqrt(0.5)}, 1e-15));
  // Speed of an arc is |sweep| * radius everywhere, clamped beyond the ends.
  for (double t : {-1.0, 0.0, 0.3, 1.0, 4.0}) EXPECT_NEAR(norm(segment_derivative_at(arc, t)), pi, 1e-14);
  // The half circle covers pi radians in one unit of t, and at (1, 0) a counter-clockwise motion
  // heads straight up.
  EXPECT_TRUE(near_point(segment_derivative_at(arc, 0), {0, pi}, 1e-15));

  const CurvePiece cubic = piece({0, 0}, Cubic{{1, 2}, {3, 2}, {4, 0}});
  EXPECT_TRUE(near_point(segment_point_at(cubic, 0.5), {2, 1.5}, 1e-15));
  // At the ends the derivative is three times the adjacent control leg: 3 * ((1, 2) - (0, 0)) =
  // (3, 6), and 3 * ((4, 0) - (3, 2)) = (3, -6).
  EXPECT_TRUE(near_point(segment_derivative_at(cubic, 0), {3, 6}, 1e-15));
  EXPECT_TRUE(near_point(segment_derivative_at(cubic, 1), {3, -6}, 1e-15));
  // Derivative agrees with a central difference inside.
  const double t = 0.37, h = 1e-6;
  // With h = 1e-6 the truncation error is around 1e-12 and the rounding error around 1e-10, so the
  // 1e-8 below leaves room for both.
  const Point fd = (segment_point_at(cubic, t + h) - segment_point_at(cubic, t - h)) * (1 / (2 * h));
  EXPECT_TRUE(near_point(segment_derivative_at(cubic, t), fd, 1e-8));
  // A line's derivative ignores t.
  EXPECT_EQ(segment_derivative_at(piece({1, 1}, Line{{4, 5}}), 7), (Point{3, 4}));
}

TEST(SegmentBounds, ExactExtremes) {
  struct Case {
    const char* name;
    CurvePiece p;
    Bounds want;
  };
  const double r = std::sqrt(0.5);
  // Expected boxes are min x, min y, max x, max y. They enclose the curve, not its control points:
  // the bump peaks at 1.5 although its controls are at height 2. The three-quarter arc gets its
  // left and top from the inside of the sweep, its right and bottom from its ends.
  const Case cases[] = {
      {"line", piece({3, 1}, Line{{-1, 2}}), {-1, 1, 3, 2}},
      {"half_arc_ccw", piece({1, 0}, Arc{{0, 1}, {-1, 0}}), {-1, 0, 1, 1}},
      {"quarter_arc_cw", piece({1, 0}, Arc{{r, -r}, {0, -1}}), {0, -1, 1, 0}},
      {"three_quarter_arc", piece({1, 0}, Arc{{0, 1}, {0, -1}}), {-1, -1, 1, 1}},
      {"cubic_collinear_controls", piece({0, 0}, Cubic{{1, 1}, {2, 2}, {3, 3}}), {0, 0, 3, 3}},
      {"cubic_bump", piece({0, 0}, Cubic{{1, 2}, {3, 2}, {4, 0}}), {0, 0, 4, 1.5}},
  };
  for (const auto& c : cases) EXPECT_TRUE(near_bounds(segment_bounds(c.p), c.want, 1e-14)) << c.name;
}

TEST(SegmentBounds, CubicOvershootMatchesDenseSampling) {
  const CurvePiece cubics[] = {piece({0, 0}, Cubic{{3, 1}, {-2, 2}, {1, 3}}),
                               piece({0, 0}, Cubic{{5, 5}, {-5, 5}, {0.5, 0}}),
                               piece({1, 1}, Cubic{{-1, 4}, {4, -3}, {2, 2}})};
  for (const auto& c : cubics) {
    // Starts inside out, so the first sample replaces all four sides.
    Bounds s{1e300, 1e300, -1e300, -1e300};
    for (int k = 0; k <= 100000; ++k) {
      const Point p = segment_point_at(c, k / 100000.0);
      s = {std::min(s.min_x, p.x), std::min(s.min_y, p.y), std::max(s.max_x, p.x), std::max(s.max_y, p.y)};
    }
    const Bounds b = segment_bounds(c);
    // Samples are 1e-5 apart in t and miss an extreme by half a step at most. The curve is flat
    // there, so the error is quadratic: about 1.2e-9 for the strongest curvature in these cubics,
    // within 1e-8.
    EXPECT_TRUE(near_bounds(b, s, 1e-8));
    // One-sided and without tolerance: the box may exceed the samples slightly but must not cut
    // into them. Code that rejects pairs by their boxes would otherwise miss contacts.
    EXPECT_LE(b.min_x, s.min_x);
    EXPECT_LE(b.min_y, s.min_y);
    EXPECT_GE(b.max_x, s.max_x);
    EXPECT_GE(b.max_y, s.max_y);
  }
}

TEST(SegmentDeviation, BoundsTheDistanceToTheChord) {
  const CurvePiece line = piece({0, 0}, Line{{5, 1}});
  EXPECT_EQ(segment_deviation(line, 0, 1), 0);
  EXPECT_EQ(segment_deviation(line, 0.2, 0.3), 0);
  const double r = std::sqrt(0.5);
  const CurvePiece quarter = piece({1, 0}, Arc{{r, r}, {0, 1}});
  // The height of a quarter arc over its chord is 1 - cos(pi/4), written as 2 sin²(pi/8) to avoid
  // subtracting nearly equal numbers.
  EXPECT_NEAR(segment_deviation(quarter, 0, 1), 2 * std::pow(std::sin(pi / 8), 2), 1e-15);
  EXPECT_NEAR(segment_deviation(quarter, 0, 1), 0.2929, 1e-4);
  // For a cubic the bound holds over sampled points of every sub-interval.
  const CurvePiece cubic = piece({0, 0}, Cubic{{1, 3}, {3, -2}, {4, 1}});
  for (auto [t0, t1] : {std::pair{0.0, 1.0}, {0.1, 0.4}, {0.5, 0.55}}) {
    const double dev = segment_deviation(cubic, t0, t1);
    const Point a = segment_point_at(cubic, t0), b = segment_point_at(cubic, t1);
    for (int k = 0; k <= 100; ++k) {
      const Point p = segment_point_at(cubic, t0 + (t1 - t0) * k / 100);
      // Distance is taken to the chord of the sub-interval, not of the whole curve. The deviation
      // is an upper bound, so it may be larger than the largest sample.
      EXPECT_LE(point_segment_distance(p, a, b), dev + 1e-15) << t0 << " " << t1 << " " << k;
    }
  }
}

TEST(SubSegmentAndSplit, PartsTraceTheSameCurve) {
  const CurvePiece arc = piece({1, 0}, Arc{{0, 1}, {-1, 0}});
  auto halves = split_segment_at(arc, 0.5);
  ASSERT_TRUE(halves);
  EXPECT_NEAR(halves->first.arc->sweep, pi / 2, 1e-14);
  EXPECT_NEAR(halves->second.arc->sweep, pi / 2, 1e-14);
  // Each half needs a new through point in its own middle, at t = 0.25 and 0.75 of the whole. The
  // old one at t = 0.5 is now the joint and would be an end of both halves.
  EXPECT_TRUE(near_point(std::get<Arc>(halves->first.edge).through, segment_point_at(arc, 0.25), 1e-15));
  EXPECT_TRUE(near_point(std::get<Arc>(halves->second.edge).through, segment_point_at(arc, 0.75), 1e-15));
  // Exact equality: the joint is one point shared by both parts, not two separately rounded ones.
  EXPECT_EQ(halves->second.start, segment_end(halves->first));
  EXPECT_EQ(segment_end(halves->second), (Point{-1, 0}));

  const CurvePiece cubic = piece({0, 0}, Cubic{{1, 3}, {3, -2}, {4, 1}});
  auto parts = split_segment_at(cubic, 0.3);
  ASSERT_TRUE(parts);
  for (int k = 0; k <= 20; ++k) {
    const double u = k / 20.0;
    // Each part has its own parameter from 0 to 1. With the cut at 0.3, u = 0.5 is 0.15 of the
    // whole in the first part and 0.65 in the second.
    EXPECT_TRUE(near_point(segment_point_at(parts->first, u), segment_point_at(cubic, 0.3 * u), 1e-14)) << u;
    EXPECT_TRUE(near_point(segment_point_at(parts->second, u), segment_point_at(cubic, 0.3 + 0.7 * u), 1e-14))
        << u;
  }
  EXPECT_TRUE(std::holds_alternative<Line>(sub_segment_edge(piece({0, 0}, Line{{2, 0}}), 0.25, 0.5)));
}

TEST(SubSegmentAndSplit, Refusals) {
  const CurvePiece line = piece({0, 0}, Line{{4, 0}});
  // A cut at an end would leave a part of length zero; NaN is refused with the same code.
  EXPECT_TRUE(fails_with(split_segment_at(line, 0), C::TooShort));
  EXPECT_TRUE(fails_with(split_segment_at(line, 1), C::TooShort));
  EXPECT_TRUE(fails_with(split_segment_at(line, kNaN), C::TooShort));
  // The whole line of 1.5e-6 is long enough, but its halves of 7.5e-7 fall below the 1e-6 limit.
  EXPECT_TRUE(fails_with(split_segment_at(piece({0, 0}, Line{{0.0000015, 0}}), 0.5), C::TooShort));
}

TEST(FlattenSegment, PointsAndLimits) {
  std::vector<Point> out;
  ASSERT_TRUE(flatten_segment(piece({0, 0}, Line{{3, 4}}), 1e-3, 100, out));
  // The start is left out of the output, so consecutive pieces can be appended to one list without
  // repeating their joints.
  EXPECT_EQ(out, (std::vector<Point>{{3, 4}}));

  // An arc is cut into 2^k equal parts, all within tolerance of the circle, ending exactly on the end.
  out.clear();
  const CurvePiece arc = piece({1, 0}, Arc{{0, 1}, {-1, 0}});
  ASSERT_TRUE(flatten_segment(arc, 1e-4, 100000, out));
  // The count goes up in powers of two: 64 parts still give 3.0e-4, above the tolerance, and 128
  // give 7.5e-5.
  ASSERT_EQ(out.size(), 128u);  // sagitta 2 sin^2(pi/(4n)) <= 1e-4 first holds for n = 128
  EXPECT_EQ(out.back(), (Point{-1, 0}));
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_TRUE(near_point(out[i], segment_point_at(arc, double(i + 1) / 128), 1e-15)) << i;

  out.clear();
  // A tolerance that is too fine or NaN is refused up front, as the empty list below confirms.
  EXPECT_TRUE(fails_with(flatten_segment(arc, 5e-11, 100, out), C::TooLarge));
  EXPECT_TRUE(fails_with(flatten_segment(arc, kNaN, 100, out), C::TooLarge));
  EXPECT_TRUE(out.empty());
  // A list already at the cap fails before anything is appended.
  out.assign(3, Point{});
  EXPECT_TRUE(fails_with(flatten_segment(piece({0, 0}, Line{{1, 0}}), 1e-3, 3, out), C::TooLarge));
  EXPECT_EQ(out.size(), 3u);
  // Running into the cap keeps what was appended.
  out.clear();
  EXPECT_TRUE(fails_with(flatten_segment(arc, 1e-4, 10, out), C::TooLarge));
  // After this failure the list holds a partial curve. A caller that wants to go on using it has
  // to cut it back to its earlier length.
  EXPECT_EQ(out.size(), 10u);
}

TEST(ExtremeParams, ArcDirectionsAndCubicRoots) {
  std::vector<double> ts;
  // Only directions strictly inside the sweep are listed: the arc also ends at an extreme, at 3/2
  // pi, but t = 1 is not reported.
  segment_extreme_params(piece({1, 0}, Arc{{0, 1}, {0, -1}}), ts);  // 3/2 pi from angle 0
  ASSERT_EQ(ts.size(), 2u);
  EXPECT_NEAR(ts[0], 1.0 / 3, 1e-15);  // pi/2
  EXPECT_NEAR(ts[1], 2.0 / 3, 1e-15);  // pi
  ts.clear();
  segment_extreme_params(piece({0, 0}, Line{{1, 1}}), ts);
  EXPECT_TRUE(ts.empty());
  segment_extreme_params(piece({0, 0}, Cubic{{1, 2}, {3, 2}, {4, 0}}), ts);
  // x'(t) = 3 + 6t - 6t² has its roots near -0.37 and 1.37, outside the piece, while y'(t) = 6 -
  // 12t vanishes at 0.5.
  ASSERT_EQ(ts.size(), 1u);  // x is monotone, y peaks at the middle
  EXPECT_NEAR(ts[0], 0.5, 1e-15);
}

TEST(LevelCrossings, Table) {
  struct Case {
    const char* name;
    CurvePiece p;
    double level;
    bool inclusive;
    std::vector<double> xs;
  };
  // Without the inclusive flag a point on the level counts as below it. A piece rising from the
  // level therefore crosses, whereas one that ends on it from below, or falls away from it, does
  // not. This makes a chain of pieces count right for inside tests: one crossing at a vertex
  // passed through, none at a peak. With the flag, touching ends are reported as well, the arc's
  // top even twice, but a horizontal piece on the level still gives nothing.
  const Case cases[] = {
      {"diagonal_line", piece({0, 0}, Line{{2, 2}}), 1, false, {1}},
      {"horizontal_on_level", piece({0, 1}, Line{{2, 1}}), 1, false, {}},
      {"horizontal_on_level_inclusive", piece({0, 1}, Line{{2, 1}}), 1, true, {}},
      {"near_level_snaps", piece({0, 0}, Line{{2, 1 + 1e-15}}), 1, false, {}},
      {"near_level_snaps_inclusive", piece({0, 0}, Line{{2, 1 + 1e-15}}), 1, true, {2}},
      {"start_on_level_counts_above_only", piece({5, 1}, Line{{5, 0}}), 1, false, {}},
      {"end_above_level", piece({5, 0}, Line{{5, 3}}), 1, false, {5}},
      {"arc_top_exclusive", piece({1, 0}, Arc{{0, 1}, {-1, 0}}), 1, false, {}},
      {"arc_top_inclusive", piece({1, 0}, Arc{{0, 1}, {-1, 0}}), 1, true, {0, 0}},
      {"arc_through_twice",
       piece({1, 0}, Arc{{0, 1}, {-1, 0}}),
       0.5,
       false,
       {std::sqrt(0.75), -std::sqrt(0.75)}},
      // A vertex on the level counts once for the two pieces meeting there, and not at all at a peak.
      {"through_vertex_first_piece", piece({0, 0}, Line{{1, 1}}), 1, false, {}},
      {"through_vertex_second_piece", piece({1, 1}, Line{{2, 2}}), 1, false, {1}},
      {"peak_vertex_second_piece", piece({1, 1}, Line{{2, 0}}), 1, false, {}},
      {"cubic_below_level", piece({0, 0}, Cubic{{1, 2}, {3, 2}, {4, 0}}), 2, false, {}},
  };
  for (const auto& c : cases) {
    std::vector<double> xs;
    segment_level_crossings(c.p, c.level, c.inclusive, xs);
    // The size is asserted first, as the loop reads the expected list at the same index.
    ASSERT_EQ(xs.size(), c.xs.size()) << c.name;
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-14) << c.name << " " << i;
  }
  // The bisection lands on the cubic's crossing.
  const CurvePiece bump = piece({0, 0}, Cubic{{1, 2}, {3, 2}, {4, 0}});
  std::vector<double> xs;
  segment_level_crossings(bump, 0.75, false, xs);
  ASSERT_EQ(xs.size(), 2u);
  // At height 0.75 the condition is t(1 - t) = 0.125, so t = (1 ± sqrt(0.5)) / 2, about 0.146 and
  // 0.854. The curve is symmetric about x = 2, which tells the two crossings apart.
  for (double x : xs) {
    // y(t) = 6t(1 - t); x(t) = 3t + 3t^2 - 2t^3 (monotone), so invert numerically.
    const double t = x < 2 ? (1 - std::sqrt(0.5)) / 2 : (1 + std::sqrt(0.5)) / 2;
    EXPECT_NEAR(x, segment_point_at(bump, t).x, 1e-12);
  }
  // Crossings of this bump come in the direction of travel, here from left to right.
  EXPECT_LT(xs[0], xs[1]);
}

TEST(TotalLess, OrdersSignedZerosAndNaN) {
  // The built-in comparison treats both zeros as equal and NaN as unordered, which breaks the
  // strict weak ordering that sorting needs. Here each value has a fixed place, with NaN beyond
  // the infinity of its own sign.
  EXPECT_TRUE(total_less(-0.0, 0.0));
  EXPECT_FALSE(total_less(0.0, -0.0));
  EXPECT_TRUE(total_less(-2.0, -1.0));
  EXPECT_TRUE(total_less(1.0, 2.0));
  EXPECT_TRUE(total_less(std::numeric_limits<double>::infinity(), kNaN));
  EXPECT_TRUE(total_less(-kNaN, -std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace geometriekern::kurve
