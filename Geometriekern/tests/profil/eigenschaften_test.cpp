/*
 * Checks the areas, length, centroid and bounds computed for a profile, one outside path plus its
 * holes, and the queries that ask whether a point lies inside. Expected values come from hand
 * arithmetic, from closed forms for circles, or from a fine polyline. Failures are compared by
 * error code and by the edges they name, written as ring and edge index, with ring 0 for the
 * outside and holes counted from 1. The random test first works out its own verdict on crossings
 * and placement, then holds the computed result against it.
 */
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Grundlage/tests/support/random.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <random>

#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"

namespace geometriekern::profil {
namespace {

using testing_support::circle;
using testing_support::fails_with;
using testing_support::near_point;
using testing_support::polygon;
using testing_support::rectangle;
using testing_support::rectangle_cw;
using C = ProfileErrorCode;
constexpr double pi = std::numbers::pi;

TEST(ComputeProfileProperties, RectangleWithSquareHole) {
  // A rectangle is given as corner, width and height, so the figures follow by hand: 6 * 5 = 30
  // gross, 1.3 * 1.3 = 1.69 taken out, 28.31 left. The length counts the hole's boundary too: 22 +
  // 5.2 = 27.2.
  const Profile p{rectangle(0, 0, 6, 5), {rectangle(1, 1, 1.3, 1.3)}};
  auto props = compute_profile_properties(p);
  ASSERT_TRUE(props) << props.error();
  EXPECT_NEAR(props->gross, 30, 1e-12);
  EXPECT_NEAR(props->deductions, 1.69, 1e-12);
  EXPECT_NEAR(props->area, 28.31, 1e-12);
  EXPECT_NEAR(props->length, 27.2, 1e-12);
  // The centroid moves away from the hole at (1.65, 1.65).
  const Point want{(30 * 3 - 1.69 * 1.65) / 28.31, (30 * 2.5 - 1.69 * 1.65) / 28.31};
  EXPECT_TRUE(near_point(props->center, want, 1e-12));
  // Adding the hole's moment with the wrong sign would pull the centroid below 3; the right value
  // is about 3.08.
  EXPECT_GT(props->center.x, 3);
  EXPECT_EQ(props->bounds, (Bounds{0, 0, 6, 5}));
  ASSERT_EQ(props->rings.size(), 2u);
  EXPECT_NEAR(props->rings[1].signed_area, 1.69, 1e-12);
  EXPECT_NEAR(props->rings[1].length, 5.2, 1e-12);
  EXPECT_TRUE(near_point(props->rings[1].center, {1.65, 1.65}, 1e-12));
}

TEST(ComputeProfileProperties, OrientationOnlyFlipsSignedArea) {
  // Both rings change direction between the two profiles. Gross, net area and centroid have to
  // agree all the same, so direction may show only in the sign of signed_area, which is positive
  // for a counterclockwise ring.
  auto ccw = compute_profile_properties({rectangle(0, 0, 6, 5), {rectangle_cw(1, 1, 1.3, 1.3)}});
  auto cw = compute_profile_properties({rectangle_cw(0, 0, 6, 5), {rectangle(1, 1, 1.3, 1.3)}});
  ASSERT_TRUE(ccw && cw);
  EXPECT_NEAR(ccw->gross, cw->gross, 1e-13);
  EXPECT_NEAR(ccw->area, cw->area, 1e-13);
  EXPECT_TRUE(near_point(ccw->center, cw->center, 1e-13));
  EXPECT_NEAR(ccw->rings[0].signed_area, -cw->rings[0].signed_area, 1e-13);
  EXPECT_NEAR(ccw->rings[1].signed_area, -cw->rings[1].signed_area, 1e-13);
  EXPECT_GT(ccw->rings[0].signed_area, 0);
}

// Length of the cubic (0,0),(1,2),(3,2),(4,0) by a fine polyline, good to about 1e-10.
double integral_length_of_bump() {
  // Chords are summed over equal steps in t, with prev carrying the last point. A chord is never
  // longer than the arc it spans, so apart from rounding the sum approaches the true length from
  // below.
  double len = 0;
  Point prev{0, 0};
  const int n = 200000;
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n;
    const Point p{3 * t + 3 * t * t - 2 * t * t * t, 6 * t * (1 - t)};
    len += norm(p - prev);
    prev = p;
  }
  return len;
}

TEST(ComputeProfileProperties, CurvedRingsAreExact) {
  auto disc = compute_profile_properties({circle(0, 0, 1), {}});
  ASSERT_TRUE(disc);
  EXPECT_NEAR(disc->area, pi, 1e-14);
  EXPECT_NEAR(disc->length, 2 * pi, 1e-14);
  EXPECT_TRUE(near_point(disc->center, {0, 0}, 1e-15));
  EXPECT_TRUE(testing_support::near_bounds(disc->bounds, {-1, -1, 1, 1}, 1e-15));

  // Annulus placed far from the origin, a circle hole in a square.
  auto ring = compute_profile_properties({rectangle(1000, 2000, 4, 4), {circle(1002, 2002, 1)}});
  ASSERT_TRUE(ring) << ring.error();
  // The tolerance is wider than for the unit disc because neighbouring doubles just below 2000 are
  // already about 2.3e-13 apart.
  EXPECT_NEAR(ring->area, 16 - pi, 1e-11);
  EXPECT_NEAR(ring->length, 16 + 2 * pi, 1e-11);
  EXPECT_TRUE(near_point(ring->center, {1002, 2002}, 1e-10));

  // A cubic edge closed by its chord: x(t) = 3t + 3t^2 - 2t^3, y(t) = 6t(1-t), so the area is the
  // integral of y x' dt = 6 * (3/2 + 1 - 3 + 6/5) = 4.2.
  const Path bump{{0, 0}, {Cubic{{1, 2}, {3, 2}, {4, 0}}, Line{{0, 0}}}};
  // The path goes left to right over the top and back along the chord, so it runs clockwise; the
  // area must still come out as plus 4.2.
  auto b = compute_profile_properties({bump, {}});
  ASSERT_TRUE(b) << b.error();
  EXPECT_NEAR(b->area, 4.2, 1e-13);
  // The 4 is the chord from (4, 0) back to the start. The polyline limits the accuracy here, hence
  // a wider tolerance than for the area.
  EXPECT_NEAR(b->length, 4 + integral_length_of_bump(), 1e-9);
}

TEST(ComputeProfileProperties, Refusals) {
  // These holes coincide, which would be a contact fault if boundaries were compared. Expecting
  // TooLarge means the count has to be refused first.
  std::vector<Path> holes(128, rectangle(1, 1, 0.1, 0.1));
  std::vector<Point> many;
  // Points 0.001 radians apart cover 4.093 radians, less than a full turn, so no vertex repeats.
  for (int i = 0; i < 4094; ++i) many.push_back({std::cos(i * 1e-3), std::sin(i * 1e-3)});
  struct Case {
    const char* name;
    Profile p;
    C code;
    std::optional<EdgeRef> at, also;
  };
  // The tiny triangle encloses 0.5 * 1.2e-6 * 1.2e-6 = 7.2e-13. The hole from (2, 2) to (3, 3)
  // lies within the 4 by 4 bounds of the L-shaped outside but in its notch, so comparing bounds
  // cannot settle it. For nested holes the inner one is named first and its container second.
  const Case cases[] = {
      {"128_holes", {rectangle(0, 0, 10, 10), holes}, C::TooLarge, std::nullopt, std::nullopt},
      {"4097_edges", {polygon(many), {rectangle(0, 0, 0.1, 0.1)}}, C::TooLarge, std::nullopt, std::nullopt},
      {"open_hole",
       {rectangle(0, 0, 10, 10), {Path{{1, 1}, {Line{{2, 1}}, Line{{2, 2}}}}}},
       C::Open,
       EdgeRef{1, 1},
       std::nullopt},
      // Too small an area with every part at least 0.000001 apart reaches the area test.
      {"tiny_triangle",
       {polygon({{0, 0}, {1.2e-6, 0}, {0.6e-6, 1.2e-6}}), {}},
       C::NoArea,
       EdgeRef{0, 0},
       std::nullopt},
      // A flat one is caught earlier: halves of its long edges lie closer than 0.000001.
      {"flat_triangle",
       {polygon({{0, 0}, {1, 0}, {0.5, 1e-12}}), {}},
       C::TooClose,
       EdgeRef{0, 2},
       EdgeRef{0, 0}},
      {"hole_outside_bounds",
       {rectangle(0, 0, 1, 1), {rectangle(2, 2, 0.5, 0.5)}},
       C::HoleOutside,
       EdgeRef{1, 0},
       std::nullopt},
      {"hole_in_bounds_but_outside",
       {polygon({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}), {rectangle(2, 2, 1, 1)}},
       C::HoleOutside,
       EdgeRef{1, 0},
       std::nullopt},
      {"hole_inside_hole",
       {rectangle(0, 0, 10, 10), {rectangle(1, 1, 5, 5), rectangle(2, 2, 1, 1)}},
       C::NestedHole,
       EdgeRef{2, 0},
       EdgeRef{1, 0}},
      {"hole_on_outside",
       {rectangle(0, 0, 2, 2), {rectangle(0, 0, 2, 2)}},
       C::TooClose,
       EdgeRef{0, 0},
       EdgeRef{1, 0}},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(fails_with(compute_profile_properties(c.p), c.code, c.at, c.also)) << c.name;
}

// Circle holes in a square: crossings, containment, nesting, area and centroid follow in closed form from
// centres and radii. Cases within 1e-5 of a contact are left out.
TEST(ComputeProfileProperties, RandomCircleHolesAgainstClosedForm) {
  auto& rng = grundlage::testing::rng();
  // Centres reach 1 beyond the 20 by 20 square while radii start at 0.2, so some discs lie wholly
  // outside, for example centre (-0.9, 5) with radius 0.3.
  std::uniform_real_distribution<double> pos(-1, 21), rad(0.2, 3);
  int seen[3] = {0, 0, 0};  // valid, crossing, placement fault
  for (int k = 0; k < 600; ++k) {
    struct Disc {
      Point c;
      double r;
    };
    std::vector<Disc> discs(1 + rng() % 5);
    // A braced list is evaluated left to right, so the draws are taken as x, y, radius. Plain
    // function arguments would not promise that order.
    for (auto& d : discs) d = {{pos(rng), pos(rng)}, rad(rng)};
    bool ambiguous = false, crossing = false;
    std::vector<int> where(discs.size());  // -1 outside the square, 1 inside, 0 across its edge
    for (std::size_t i = 0; i < discs.size(); ++i) {
      const auto [c, r] = discs[i];
      const double inner = std::min({c.x, c.y, 20 - c.x, 20 - c.y});  // negative outside
      // Beyond a corner both overshoots count. Centre (-0.6, -0.8) is 1 away from the square, so a
      // radius of 0.9 stays clear although inner is only -0.8.
      const double dx = std::max({0.0, -c.x, c.x - 20}), dy = std::max({0.0, -c.y, c.y - 20});
      const double outer = inner < 0 ? std::hypot(dx, dy) : 0;
      // Clear cases are taken first, then near contacts; what remains must cut the square's edge.
      // The margin of 1e-5 is ten times the 0.000001 at which boundaries count as touching.
      if (inner > r + 1e-5)
        where[i] = 1;
      else if (inner < 0 && outer > r + 1e-5)
        where[i] = -1;
      else if (std::abs(inner - r) < 1e-5 || (inner < 0 && std::abs(outer - r) < 1e-5))
        ambiguous = true;
      else
        crossing = true;
    }
    // nested[i][j] is 1 when disc i lies wholly within disc j, so only the smaller of a pair can
    // be marked.
    std::vector<std::vector<int>> nested(discs.size(), std::vector<int>(discs.size(), 0));
    for (std::size_t i = 0; i < discs.size(); ++i)
      for (std::size_t j = 0; j < discs.size(); ++j) {
        if (i == j) continue;
        const double d = norm(discs[i].c - discs[j].c);
        // Circles cut each other when their distance lies between the difference and the sum of
        // the radii. With radii 1 and 3 they cross for d = 3, are nested for d = 1.5 and are apart
        // for d = 5, which sets nothing.
        const double sum = discs[i].r + discs[j].r, diff = std::abs(discs[i].r - discs[j].r);
        if (std::abs(d - sum) < 1e-5 || std::abs(d - diff) < 1e-5)
          ambiguous = true;
        else if (d < sum && d > diff)
          crossing = true;
        else if (d < diff && discs[i].r < discs[j].r)
          nested[i][j] = 1;
      }
    // A near contact drops the whole round, even if another pair clearly crosses, and the round
    // counts in none of the three totals.
    if (ambiguous) continue;
    Profile p{rectangle(0, 0, 20, 20), {}};
    for (const auto& d : discs) p.holes.push_back(circle(d.c.x, d.c.y, d.r));
    const auto props = compute_profile_properties(p);
    // Crossings come before placement: a set with both a crossing and a hole outside must report
    // the boundary fault, so where and nested are not consulted.
    if (crossing) {
      ++seen[1];
      ASSERT_FALSE(props) << k;
      // A chord end that happens to lie within 0.000001 of the other boundary reports the contact first.
      EXPECT_TRUE(props.error().code == C::Crossing || props.error().code == C::TooClose)
          << k << ": " << props.error();
      continue;
    }
    std::optional<ProfileError> want;
    // The first faulty hole in input order decides, outside before nested, and the lowest-numbered
    // container is named. If hole 1 lies in holes 2 and 3, the expected places are {1, 0} and {2,
    // 0}. The + 1 steps over ring 0.
    for (std::size_t n = 0; n < discs.size() && !want; ++n) {
      const EdgeRef at{std::uint32_t(n + 1), 0};
      if (where[n] < 0) {
        want = ProfileError{at, std::nullopt, C::HoleOutside};
        break;
      }
      for (std::size_t m = 0; m < discs.size(); ++m)
        if (nested[n][m]) {
          want = ProfileError{at, EdgeRef{std::uint32_t(m + 1), 0}, C::NestedHole};
          break;
        }
    }
    if (want) {
      ++seen[2];
      ASSERT_FALSE(props) << k;
      EXPECT_TRUE(testing_support::is_error(props.error(), want->code, want->at, want->also)) << k;
      continue;
    }
    ++seen[0];
    ASSERT_TRUE(props) << k << ": " << props.error();
    // mx and my are area times centre, summed over the holes. The square contributes 400 * 10 =
    // 4000 on either axis, so one hole of radius 1 at (5, 10) moves the centroid to x = (4000 - 5
    // pi) / (400 - pi), about 10.04.
    double holes = 0, mx = 0, my = 0;
    for (const auto& d : discs) {
      holes += pi * d.r * d.r;
      mx += pi * d.r * d.r * d.c.x;
      my += pi * d.r * d.r * d.c.y;
    }
    EXPECT_NEAR(props->area, 400 - holes, 1e-10) << k;
    EXPECT_NEAR(
        props->length,
        80 + 2 * pi *
                 [&] {
                   double s = 0;
                   for (const auto& d : discs) s += d.r;
                   return s;
                 }(),
        1e-10)
        << k;
    EXPECT_TRUE(near_point(props->center, {(4000 - mx) / (400 - holes), (4000 - my) / (400 - holes)}, 1e-10))
        << k;
  }
  // Without these floors the test could pass while the random sets hardly ever reached one of the
  // three outcomes.
  EXPECT_GT(seen[0], 30);
  EXPECT_GT(seen[1], 30);
  EXPECT_GT(seen[2], 10);
}

TEST(ComputeRingStats, TooFlatAndEmptyRings) {
  std::vector<CurvePiece> none;
  EXPECT_TRUE(fails_with(compute_ring_stats(none, 4), C::NoEdge, EdgeRef{4, 0}));
  // The same flat triangle ends in TooClose when a whole profile is computed. Called directly, the
  // ring statistics meet its area of 5e-13 themselves and must refuse it. The 3 is the ring number
  // that returns in the error.
  auto thin = build_ring_pieces(polygon({{0, 0}, {1, 0}, {0.5, 1e-12}}), 3);
  ASSERT_TRUE(thin);
  EXPECT_TRUE(fails_with(compute_ring_stats(*thin, 3), C::NoArea, EdgeRef{3, 0}));
}

TEST(ContainsPoint, PathAndProfile) {
  const Profile p{rectangle(0, 0, 6, 5), {rectangle(1, 1, 1.3, 1.3)}};
  struct Case {
    const char* name;
    Point q;
    bool inside;
  };
  const Case cases[] = {
      {"in_region", {4, 4}, true},
      {"in_hole", {1.5, 1.5}, false},
      {"outside", {7, 1}, false},
      {"between_hole_and_edge", {0.5, 1.5}, true},
  };
  for (const auto& c : cases) {
    // r says whether the question could be answered and *r holds the answer, so a plain false must
    // not be taken for a failure.
    auto r = profile_contains_point(p, c.q);
    ASSERT_TRUE(r) << c.name << ": " << r.error();
    EXPECT_EQ(*r, c.inside) << c.name;
  }
  // A point on a boundary is refused, not classified. Rectangle edges run bottom, right, top,
  // left, so x = 0 is edge 3 of the outside and x = 1 is edge 3 of the hole.
  EXPECT_TRUE(fails_with(profile_contains_point(p, {0, 2}), C::TooClose, EdgeRef{0, 3}));
  EXPECT_TRUE(fails_with(profile_contains_point(p, {1, 1.5}), C::TooClose, EdgeRef{1, 3}));
  // Faults in the path come before the position of the point: (0, 0) lies on the open path below,
  // yet Open is expected and not TooClose.
  EXPECT_TRUE(fails_with(path_contains_point(Path{{0, 0}, {}}, 2, {0, 0}), C::NoEdge, EdgeRef{2, 0}));
  EXPECT_TRUE(fails_with(
      path_contains_point(Path{{0, 0}, {Line{{1, 0}}, Line{{1, 1}}}}, 2, {0, 0}), C::Open, EdgeRef{2, 1}));
  // The edges all have zero length, but their number alone must lead to the refusal.
  Path huge{{0, 0}, std::vector<Edge>(4097, Line{{0, 0}})};
  EXPECT_TRUE(fails_with(path_contains_point(huge, 0, {0, 0}), C::TooLarge));
}

}  // namespace
}  // namespace geometriekern::profil
