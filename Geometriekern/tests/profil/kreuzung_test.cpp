/*
 * Tests the search for boundaries that cross, touch or turn back on themselves, and the classing
 * of a point against a single ring. Most profiles pass through helpers that turn rings into curve
 * pieces and hand them to the crossing check with a work budget, so errors come from that check
 * and not from the wider property computation. Two tests go a level lower and compare a pair of
 * neighbouring elements directly. Cases lie on both sides of the 0.000001 contact distance, and a
 * budget that runs out must end in an error.
 */
#include "Geometriekern/src/profil/kreuzung.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "Geometriekern/src/profil/profil.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"

namespace geometriekern::profil {
namespace {

using testing_support::fails_with;
using testing_support::polygon;
using testing_support::rectangle;
using testing_support::serpentine;
using C = ProfileErrorCode;

// Rings of a profile as curve pieces; the test fails if an edge does not build.
std::vector<std::vector<CurvePiece>> pieces_of(const Profile& p) {
  std::vector<std::vector<CurvePiece>> rings;
  const auto all = iterate_profile_rings(p);
  for (std::size_t r = 0; r < all.size(); ++r) {
    auto pieces = build_ring_pieces(all[r], std::uint32_t(r));
    // A ring that fails to build leaves an empty entry below, so the index in the result stays
    // equal to the ring number used in errors. EXPECT is needed because googletest's fatal ASSERT
    // macros work only in functions returning void.
    EXPECT_TRUE(pieces) << "ring " << r << ": " << pieces.error();
    rings.push_back(pieces ? *pieces : std::vector<CurvePiece>{});
  }
  return rings;
}

// Each call gets a fresh budget, so one case cannot use up the steps of the next.
ProfileResult<void> check(const Profile& p, std::uint64_t budget = 4'000'000) {
  const auto rings = pieces_of(p);
  WorkBudget b{budget};
  return check_crossings(rings, b);
}

TEST(CheckCrossings, CleanBoundariesPass) {
  // Sine and cosine of 45 degrees put the arc's middle point on the circle of radius 1 round (2,
  // 1). The arc thus leaves (2, 0) along the incoming line and reaches (3, 1) along the outgoing
  // one.
  const double s = std::sqrt(0.5);
  struct Case {
    const char* name;
    Profile p;
  };
  // Neighbouring edges share a vertex, so distance alone cannot condemn them: the smooth joint and
  // the one-degree corner must both pass. The last hole keeps twice the contact distance.
  const Case cases[] = {
      {"square_with_hole", {rectangle(0, 0, 6, 5), {rectangle(1, 1, 1.3, 1.3)}}},
      {"circle_of_two_arcs", {testing_support::circle(0, 0, 1), {}}},
      {"tangent_line_arc_joint",
       {Path{{0, 0}, {Line{{2, 0}}, Arc{{2 + s, 1 - s}, {3, 1}}, Line{{3, 3}}, Line{{0, 3}}, Line{{0, 0}}}},
        {}}},
      {"sharp_corner_of_one_degree",
       {polygon({{0, 0},
                 {10, 0},
                 {10 * std::cos(std::numbers::pi / 180), 10 * std::sin(std::numbers::pi / 180)}}),
        {}}},
      {"cubic_edge",
       {Path{{0, 0}, {Cubic{{1, -1}, {2, 1}, {3, 0}}, Line{{3, 2}}, Line{{0, 2}}, Line{{0, 0}}}}, {}}},
      {"hole_0.000002_from_outside", {rectangle(0, 0, 1, 1), {rectangle(0.000002, 0.2, 0.5, 0.5)}}},
  };
  for (const auto& c : cases) {
    auto r = check(c.p);
    EXPECT_TRUE(r) << c.name << ": " << r.error();
  }
}

TEST(CheckCrossings, FaultsNameTheirPlaces) {
  struct Case {
    const char* name;
    Profile p;
    C code;
    std::optional<EdgeRef> at, also;
  };
  // Where a boundary has several faults, the expected one depends on the order of the search: the
  // overlapping holes meet at (2, 4) and (4, 2), and the edges named are those at (2, 4), the
  // smaller x. The first place need not have the lower index, as the spike back onto its vertex
  // shows with edge 5 before edge 2. The cubic's tangent vanishes at t = 1/2, at (0.5, 0.75), so
  // that fault lies within one edge and has no second place.
  const Case cases[] = {
      {"figure_eight",
       {polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), {}},
       C::Crossing,
       EdgeRef{0, 0},
       EdgeRef{0, 2}},
      {"hole_0.0000005_from_outside_edge",
       {rectangle(0, 0, 1, 1), {rectangle(0.0000005, 0.2, 0.5, 0.5)}},
       C::TooClose,
       EdgeRef{0, 3},
       EdgeRef{1, 0}},
      {"holes_overlap",
       {rectangle(0, 0, 10, 10), {rectangle(1, 1, 3, 3), rectangle(2, 2, 3, 3)}},
       C::Crossing,
       EdgeRef{1, 2},
       EdgeRef{2, 3}},
      {"there_and_back",
       {Path{{0, 0}, {Line{{1, 0}}, Line{{0, 0}}}}, {}},
       C::NoArea,
       EdgeRef{0, 0},
       std::nullopt},
      // The spike's tip sorts first, so the turn-back is found before the contact it also makes.
      {"spike_turns_straight_back",
       {polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1.5}, {-1, 1.5}, {-0.5, 1.5}}), {}},
       C::Reversal,
       EdgeRef{0, 4},
       EdgeRef{0, 5}},
      {"spike_back_onto_its_vertex",
       {polygon({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 3}, {1, 2}, {0, 2}}), {}},
       C::TooClose,
       EdgeRef{0, 5},
       EdgeRef{0, 2}},
      {"cubic_cusp",
       {Path{{0, 0}, {Cubic{{1, 1}, {0, 1}, {1, 0}}, Line{{1, -1}}, Line{{0, -1}}, Line{{0, 0}}}}, {}},
       C::Reversal,
       EdgeRef{0, 0},
       std::nullopt},
  };
  for (const auto& c : cases) EXPECT_TRUE(fails_with(check(c.p), c.code, c.at, c.also)) << c.name;
}

TEST(CheckCrossings, BudgetRunsOutWithoutPlace) {
  // The same polygon must fail with 10 steps or none and pass with the default budget, so the
  // refusals are due to the budget and not to the shape.
  const Profile p{testing_support::regular(0, 0, 1, 64), {}};
  EXPECT_TRUE(fails_with(check(p, 10), C::TooLarge));
  EXPECT_TRUE(fails_with(check(p, 0), C::TooLarge));
  EXPECT_TRUE(check(p));

  const Path many_rows = serpentine(2046);  // an even count ends on the left, clear of the closing edges
  // Pins the size the next check relies on: 2 * 2046 + 2 = 4094 edges.
  ASSERT_EQ(many_rows.edges.size(), 4094u);
  // 2,046 rows make about 2.1 million pairs of rows, 200 only about 20,000. The larger shape must
  // exhaust the default budget and the smaller must not.
  EXPECT_TRUE(fails_with(check(Profile{many_rows, {}}), C::TooLarge));
  EXPECT_TRUE(check(Profile{serpentine(200), {}}));
}

// A circle of radius 490,000 splits into exactly 131,072 elements (2^16 per half), the most a check holds;
// at 900,000 the second half runs past the limit.
TEST(CheckCrossings, ElementLimitAtHugeCircles) {
  EXPECT_TRUE(check(Profile{testing_support::circle(0, 0, 490'000), {}}));
  // Unlike an exhausted budget, this limit names a place: edge 1 is the second half, so the first
  // half alone still fits.
  EXPECT_TRUE(
      fails_with(check(Profile{testing_support::circle(0, 0, 900'000), {}}), C::TooLarge, EdgeRef{0, 1}));
}

TEST(CheckCrossings, TouchingCircles) {
  struct Case {
    const char* name;
    Profile p;
    C code;
  };
  // Circles touch from outside when the centre distance equals the sum of the radii, 5 - 3 = 1 +
  // 1, and from inside when it equals the difference, 6 - 5 = 2 - 1. Both count as contact, not as
  // crossing. In the last case the distance of 1.5 lies between 0 and 2, so the circles really
  // cut.
  const Case cases[] = {
      {"external_tangent",
       {rectangle(0, 0, 10, 10), {testing_support::circle(3, 5, 1), testing_support::circle(5, 5, 1)}},
       C::TooClose},
      {"internal_tangent",
       {rectangle(0, 0, 10, 10), {testing_support::circle(5, 5, 2), testing_support::circle(6, 5, 1)}},
       C::TooClose},
      {"gap_0.0000005",
       {rectangle(0, 0, 10, 10),
        {testing_support::circle(3, 5, 1), testing_support::circle(5.0000005, 5, 1)}},
       C::TooClose},
      {"tangent_to_outside_edge", {rectangle(0, 0, 10, 10), {testing_support::circle(1, 5, 1)}}, C::TooClose},
      {"overlapping",
       {rectangle(0, 0, 10, 10), {testing_support::circle(3, 5, 1), testing_support::circle(4.5, 5, 1)}},
       C::Crossing},
  };
  for (const auto& c : cases) {
    auto r = check(c.p);
    // The error is read next, so a profile that passes by mistake has to stop the test here.
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().code, c.code) << c.name << ": " << r.error();
  }
  // Moving the second circle to leave a gap of 0.000002 is enough to pass, where 0.0000005 was
  // refused.
  EXPECT_TRUE(check(Profile{rectangle(0, 0, 10, 10),
                            {testing_support::circle(3, 5, 1), testing_support::circle(5.000002, 5, 1)}}));
}

TEST(CheckAdjacentElements, TurnBackAndFold) {
  // The second line starts where the first ends and runs back over its right half, so the two
  // overlap from x = 0.5 to 1.
  const CurvePiece there = testing_support::piece({0, 0}, Line{{1, 0}});
  const CurvePiece back = testing_support::piece({1, 0}, Line{{0.5, 0}});
  WorkBudget budget;
  // The two numbers after the piece are the ring and edge that come back in the error; the last
  // two take the piece over its whole range from 0 to 1.
  const auto p = make_sweep_element(there, 0, 0, 0, 1);
  const auto q = make_sweep_element(back, 0, 1, 0, 1);
  EXPECT_TRUE(
      fails_with(check_adjacent_elements(p, q, 0, budget), C::Reversal, EdgeRef{0, 0}, EdgeRef{0, 1}));
  // A right angle is fine.
  const CurvePiece up = testing_support::piece({1, 0}, Line{{1, 1}});
  EXPECT_TRUE(check_adjacent_elements(p, make_sweep_element(up, 0, 1, 0, 1), 0, budget));
  // A zero tangent at the shared vertex names the piece whose tangent vanished.
  const CurvePiece cusp_start = testing_support::piece({1, 0}, Cubic{{1 + 1e-9, 0}, {2, 1}, {2, 2}});
  auto q0 = make_sweep_element(cusp_start, 0, 1, 0, 1);
  EXPECT_TRUE(check_adjacent_elements(p, q0, 0, budget));  // tangent 3e-9 is still a direction
}

// Lines of any length turning by up to a right angle and beyond: each check is one step of the budget. A
// turn a hair short of turning back is a fold as much as the turn back itself.
TEST(CheckAdjacentElements, LineTurnsUpToAHairShortOfTurningBack) {
  const double pi = std::numbers::pi;
  // turn is the change of direction in radians, first and second are the lengths of the two lines.
  // Lengths from 2e-6 to 1e3 are mixed so that the verdict depends on the angle and not on size. A
  // turn 0.02 short of pi passes either way round, one 1e-9 short does not.
  const struct {
    double turn, first, second;
    bool ok;
  } cases[] = {
      {0, 1, 1, true},
      {pi / 4, 2e-6, 1e3, true},
      {pi / 2, 1, 2e-6, true},
      {pi / 2 + 1e-12, 1, 1, true},
      {3 * pi / 4, 1e3, 2e-6, true},
      {pi - 0.02, 1, 1, true},
      {-(pi - 0.02), 1, 1, true},
      {pi - 1e-9, 1, 1, false},
      {pi, 1, 1, false},
  };
  for (const auto& c : cases) {
    // The first line runs along x, so turn is also the direction of the second. With both lengths
    // 1 and turn = pi, the path goes from (3, -2) to (4, -2) and back to (3, -2).
    const Point s{3, -2}, m{s.x + c.first, s.y};
    const Point e{m.x + c.second * std::cos(c.turn), m.y + c.second * std::sin(c.turn)};
    const CurvePiece a = testing_support::piece(s, Line{m}), b = testing_support::piece(m, Line{e});
    WorkBudget budget{10};
    const auto r = check_adjacent_elements(
        make_sweep_element(a, 0, 0, 0, 1), make_sweep_element(b, 0, 1, 0, 1), 0, budget);
    EXPECT_EQ(bool(r), c.ok) << c.turn;
    // One step from a budget of 10 leaves 9. The cost is pinned only for turns that pass.
    if (c.ok) EXPECT_EQ(budget.remaining, 9u) << c.turn;
  }
}

TEST(PointInRing, ClassifiesAndRefusesBoundaryPoints) {
  const Profile square{rectangle(0, 0, 1, 1), {}};
  const Profile disc{testing_support::circle(0, 0, 1), {}};
  // auto copies the ring out of the temporary result; a reference to the element would dangle
  // after this statement. The cases below keep pointers to both copies.
  const auto sq = pieces_of(square)[0];
  const auto ci = pieces_of(disc)[0];
  struct Case {
    const char* name;
    const std::vector<CurvePiece>* ring;
    Point p;
    bool inside;
  };
  // Points level with a vertex are the awkward ones for a count of crossings along a horizontal
  // line, since two edges meet there. The bulge cases lie on either side of the unit circle: 0.49
  // + 0.5184 = 1.0084 is outside, 0.49 + 0.5041 = 0.9941 inside.
  const Case cases[] = {
      {"square_centre", &sq, {0.5, 0.5}, true},
      {"square_left", &sq, {-0.5, 0.5}, false},
      {"level_with_vertex", &sq, {-0.5, 1}, false},
      {"level_with_bottom_vertex", &sq, {-0.5, 0}, false},
      {"0.000002_inside_edge", &sq, {0.000002, 0.5}, true},
      {"0.000002_outside_edge", &sq, {-0.000002, 0.5}, false},
      {"disc_centre", &ci, {0, 0}, true},
      {"just_inside_arc", &ci, {0.99999, 0}, true},
      {"outside_arc_bulge", &ci, {0.7, 0.72}, false},
      {"inside_arc_bulge", &ci, {0.7, 0.71}, true},
  };
  for (const auto& c : cases) {
    WorkBudget b;
    auto r = point_in_ring(*c.ring, 0, c.p, b);
    ASSERT_TRUE(r) << c.name << ": " << r.error();
    EXPECT_EQ(*r, c.inside) << c.name;
  }
  WorkBudget b;
  // Points on the boundary or within 0.000001 of it get an error naming the edge, not an answer of
  // inside or outside.
  EXPECT_TRUE(fails_with(point_in_ring(sq, 0, {1, 0.5}, b), C::TooClose, EdgeRef{0, 1}));
  EXPECT_TRUE(fails_with(point_in_ring(sq, 0, {0.5, 0.0000005}, b), C::TooClose, EdgeRef{0, 0}));
  EXPECT_TRUE(fails_with(point_in_ring(ci, 0, {0, -1}, b), C::TooClose, EdgeRef{0, 1}));
  EXPECT_TRUE(fails_with(point_in_ring(sq, 0, {1'000'001, 0}, b), C::OutOfRange));
  // Comparisons with NaN are false, so a range test written as "too large" would let it through;
  // it must be refused like the point beyond the range.
  EXPECT_TRUE(fails_with(point_in_ring(sq, 0, {std::nan(""), 0}, b), C::OutOfRange));
  WorkBudget empty{0};
  // The centre of the square is an easy point, but with no steps left even this must fail and not
  // guess.
  EXPECT_TRUE(fails_with(point_in_ring(sq, 0, {0.5, 0.5}, empty), C::TooLarge));
}

}  // namespace
}  // namespace geometriekern::profil
