/*
 * Compares computed intersection points with points worked out by hand, first for pairs of bounded
 * pieces and then for a piece against an infinite line. Tables of pieces run through one loop
 * each, and same_points checks count, position and order together, so the order of the result is
 * part of what is tested. Where curved pairs have no simple closed form, expect_sound checks
 * properties of the result instead. Pair intersection can fail with an error code, so its result
 * is unwrapped first; the line variant hands back a plain list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Geometriekern/src/fang/fang.hpp"
#include "Geometriekern/src/konstruktion/konstruktion.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"

namespace geometriekern::konstruktion {
namespace {

using testing_support::fails_with;
using testing_support::near_point;
using testing_support::piece;

// Half chord of the unit circle at distance 0.5 from its centre: 0.5² + kH² = 1, so kH is about
// 0.866.
const double kH = std::sqrt(0.75);

::testing::AssertionResult same_points(const std::vector<Point>& got, const std::vector<Point>& want,
                                       double tol) {
  // Sizes must agree before the loop below, which indexes want by positions of got. The failure
  // text lists the points found, since a bare count would not show which one is extra.
  if (got.size() != want.size()) {
    auto r = ::testing::AssertionFailure() << got.size() << " points, want " << want.size() << ":";
    for (const Point& p : got) r << " " << p;
    return r;
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Stops at the first mismatch and appends its index to the message from near_point.
    if (auto r = near_point(got[i], want[i], tol); !r) return r << " (point " << i << ")";
  }
  return ::testing::AssertionSuccess();
}

struct Case {
  const char* name;
  CurvePiece a, b;
  std::vector<Point> points;  // sorted by x, then y
};

TEST(IntersectSegments, Cases) {
  // Here x(t) = 3t and y(t) = 6t(1 - t)(1 - 2t), so the curve meets the x axis at t = 0, 0.5 and
  // 1. Swapping the ends and the control points gives the same set of points run backwards.
  const CurvePiece cubic = piece({0, 0}, Cubic{{1, 2}, {2, -2}, {3, 0}});
  const CurvePiece reversed = piece({3, 0}, Cubic{{2, -2}, {1, 2}, {0, 0}});
  const Point mid = kurve::segment_point_at(cubic, 0.5);
  const Case cases[] = {
      {"crossing_lines", piece({0, 0}, Line{{2, 2}}), piece({0, 2}, Line{{2, 0}}), {{1, 1}}},
      {"collinear_overlap_gives_its_ends",
       piece({0, 0}, Line{{2, 0}}),
       piece({1, 0}, Line{{3, 0}}),
       {{1, 0}, {2, 0}}},
      {"shared_end_once", piece({0, 0}, Line{{1, 1}}), piece({1, 1}, Line{{2, 0}}), {{1, 1}}},
      {"t_junction", piece({0, 0}, Line{{2, 0}}), piece({1, 0}, Line{{1, 1}}), {{1, 0}}},
      {"parallel_lines", piece({0, 0}, Line{{2, 0}}), piece({0, 1e-7}, Line{{2, 1e-7}}), {}},
      {"bounds_apart", piece({0, 0}, Line{{1, 0}}), piece({0, 0.1}, Line{{1, 0.2}}), {}},
      {"two_circles_sorted_by_x_then_y",
       piece({0, -1}, Arc{{1, 0}, {0, 1}}),
       piece({1, 1}, Arc{{0, 0}, {1, -1}}),
       {{0.5, -kH}, {0.5, kH}}},
      {"concentric_arcs_meet_only_at_ends",
       piece({1, 0}, Arc{{0, 1}, {-1, 0}}),
       piece({-1, 0}, Arc{{0, -1}, {1, 0}}),
       {{-1, 0}, {1, 0}}},
      {"line_tangent_inside_arc",
       piece({1, 0}, Arc{{0, 1}, {-1, 0}}),
       piece({-2, 1}, Line{{2, 1}}),
       {{0, 1}}},
      {"line_through_arc_twice",
       piece({-2, 0.5}, Line{{2, 0.5}}),
       piece({1, 0}, Arc{{0, 1}, {-1, 0}}),
       {{-kH, 0.5}, {kH, 0.5}}},
      {"cubic_and_its_reverse_give_ends", cubic, reversed, {{0, 0}, {3, 0}}},
      {"cubic_and_itself_give_ends", cubic, cubic, {{0, 0}, {3, 0}}},
      {"line_across_cubic_three_times", piece({-1, 0}, Line{{4, 0}}), cubic, {{0, 0}, mid, {3, 0}}},
  };
  for (const auto& c : cases) {
    const auto got = intersect_segments(c.a, c.b);
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_TRUE(same_points(*got, c.points, 1e-12)) << c.name;
    // Symmetric in its arguments.
    const auto swapped = intersect_segments(c.b, c.a);
    // Compared with the first result rather than with the table, so a wrong entry in the table
    // does not show up as an asymmetry.
    EXPECT_TRUE(same_points(*swapped, *got, 1e-12)) << c.name << " swapped";
  }
}

// Every point lies on both pieces; no two are within 1e-8; the list is sorted.
void expect_sound(const CurvePiece& a, const CurvePiece& b, const std::vector<Point>& pts) {
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_LE(fang::closest_point_on_segment(a, pts[i]).distance, 1e-8);
    EXPECT_LE(fang::closest_point_on_segment(b, pts[i]).distance, 1e-8);
    // Looking back at j < i visits each pair once, including points that are not neighbours in the
    // list.
    for (std::size_t j = 0; j < i; ++j) EXPECT_GT(norm(pts[i] - pts[j]), 1e-8);
    if (i > 0) {
      // x is compared exactly. Two points on a vertical line whose x differ in the last bit are
      // ordered by that bit, and y decides when the x values are equal.
      EXPECT_TRUE(pts[i - 1].x < pts[i].x || (pts[i - 1].x == pts[i].x && pts[i - 1].y <= pts[i].y));
    }
  }
}

TEST(IntersectSegments, CurvedPairs) {
  // An arc of the unit circle and a cubic that enters and leaves it.
  const CurvePiece arc = piece({1, 0}, Arc{{0, 1}, {-1, 0}});
  // Both ends lie inside the unit circle, about 0.54 from the centre, while the top at t = 0.5
  // reaches y = 12.4 / 8 = 1.55. The curve therefore leaves and re-enters, once on each side of x
  // = 0.
  const CurvePiece bump = piece({-0.5, 0.2}, Cubic{{-0.3, 2}, {0.3, 2}, {0.5, 0.2}});
  const auto ac = intersect_segments(arc, bump);
  ASSERT_TRUE(ac.has_value());
  EXPECT_EQ(ac->size(), 2u);
  expect_sound(arc, bump, *ac);
  EXPECT_LT((*ac)[0].x, 0);
  EXPECT_GT((*ac)[1].x, 0);
  // Two S-curves crossing twice inside, besides no common end.
  const CurvePiece s1 = piece({0, 0}, Cubic{{1, 3}, {2, -3}, {3, 0}});
  // Both curves have x = 3t, so they meet where their y agree at the same t: 18t(1 - t)(1 - 2t) =
  // 0.5. That has two solutions below t = 0.5 and none above, where the left side is negative.
  const CurvePiece s2 = piece({0, 0.5}, Cubic{{1, -2.5}, {2, 3.5}, {3, 0.5}});
  const auto cc = intersect_segments(s1, s2);
  ASSERT_TRUE(cc.has_value());
  EXPECT_EQ(cc->size(), 2u);
  expect_sound(s1, s2, *cc);
  // Cubics that touch at (0, 1): the Newton finish stops on parallel tangents, and every box pair along
  // the contact closes within 1e-9, so the contact comes out as a short row of points.
  const CurvePiece cap = piece({-1, 0}, Cubic{{-1, 4.0 / 3}, {1, 4.0 / 3}, {1, 0}});
  // The mirror image of cap at y = 1; at t = 0.5 both have y = 1 and a horizontal tangent.
  const CurvePiece cup = piece({-1, 2}, Cubic{{-1, 2.0 / 3}, {1, 2.0 / 3}, {1, 2}});
  const auto touch = intersect_segments(cap, cup);
  ASSERT_TRUE(touch.has_value());
  ASSERT_FALSE(touch->empty());
  expect_sound(cap, cup, *touch);
  // Near the contact the gap grows like 8/9 x², below 1e-10 at x = 1e-5. Points can slide that far
  // sideways and still lie on both curves, so the position tolerance is much wider than elsewhere.
  for (const Point& p : *touch) EXPECT_TRUE(near_point(p, {0, 1}, 1e-5));
}

TEST(IntersectSegments, NearlyCoincidentCubicsExhaustTheBoxBudget) {
  const CurvePiece a = piece({0, 0}, Cubic{{1, 2}, {2, -2}, {3, 0}});
  // The same cubic lifted by 1e-13: too close for boxes to separate, yet not equal to the first as
  // in the table above. The expected answer is an error, not a long row of points.
  const CurvePiece b = piece({0, 1e-13}, Cubic{{1, 2 + 1e-13}, {2, -2 + 1e-13}, {3, 1e-13}});
  EXPECT_TRUE(fails_with(intersect_segments(a, b), ProfileErrorCode::TooLarge));
}

TEST(IntersectSegmentWithLine, Cases) {
  // A construction line is a point and a direction, without ends: {5, 0.5} with {-1, 0} is the
  // whole line y = 0.5, although it starts outside the arc.
  const ConstructionLine x_axis{{0, 0}, {1, 0}};
  const CurvePiece cubic = piece({0, 0}, Cubic{{1, 2}, {2, -2}, {3, 0}});
  struct Row {
    const char* name;
    CurvePiece piece;
    ConstructionLine line;
    std::vector<Point> points;  // in the order found
  };
  // Unlike the pair function, a piece lying along the line gives no points. The order is not
  // sorted by x either: the secant row lists kH before -kH, and the cubic lists both ends before
  // its middle.
  const Row rows[] = {
      {"piece_along_the_line", piece({-1, 0}, Line{{5, 0}}), x_axis, {}},
      {"end_touches", piece({0, 0}, Line{{1, 1}}), x_axis, {{0, 0}}},
      {"crossing_line", piece({1, -1}, Line{{3, 1}}), x_axis, {{2, 0}}},
      {"breakpoint_roots_first_ends_are_duplicates", cubic, x_axis, {{0, 0}, {3, 0}, {1.5, 0}}},
      {"arc_secant", piece({1, 0}, Arc{{0, 1}, {-1, 0}}), {{5, 0.5}, {-1, 0}}, {{kH, 0.5}, {-kH, 0.5}}},
      {"arc_tangent_once", piece({1, 0}, Arc{{0, 1}, {-1, 0}}), {{0, 1}, {1, 0}}, {{0, 1}}},
      {"arc_missed", piece({1, 0}, Arc{{0, 1}, {-1, 0}}), {{0, 1.1}, {1, 0}}, {}},
      {"circle_crossing_outside_the_arc", piece({1, 0}, Arc{{0, 1}, {-1, 0}}), {{0, -0.5}, {1, 0}}, {}},
      // The start lies within 1e-8 of the line too, exactly 1e-8 from the crossing found first: a duplicate.
      {"start_exactly_1e-8_from_the_crossing",
       piece({0, 0}, Line{{1, 0}}),
       {{1e-8, 0}, {0.6, 0.8}},
       {{1e-8, 0}}},
  };
  for (const auto& r : rows) {
    EXPECT_TRUE(same_points(intersect_segment_with_line(r.piece, r.line), r.points, 1e-12)) << r.name;
  }
}

}  // namespace
}  // namespace geometriekern::konstruktion
