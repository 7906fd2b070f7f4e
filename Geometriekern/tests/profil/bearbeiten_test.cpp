/*
 * Tests the editing of paths and profiles: splitting edges, rounding corners, reversing, rotating,
 * reflecting, stretching, translating and turning a piece into points. An edge stores no start of
 * its own, so each edit has to keep the chain of ends intact, and many checks follow a joint from
 * one edge to the next. Functions that edit a path in place must leave it untouched when they
 * refuse, while the profile functions return a new value. Areas, centres and signed ring areas
 * serve as independent evidence that a changed outline is still the right shape.
 */
#include "Geometriekern/src/profil/bearbeiten.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "Geometriekern/src/integral/integral.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"

namespace geometriekern::profil {
namespace {

using testing_support::fails_with;
using testing_support::near_point;
using testing_support::piece;
using testing_support::polygon;
using testing_support::rectangle;
using C = ProfileErrorCode;
constexpr double pi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SplitPathEdgeAt, LinesArcsAndCubics) {
  Path p = rectangle(0, 0, 4, 3);
  ASSERT_TRUE(split_path_edge_at(p, 0, 0.5));
  ASSERT_EQ(p.edges.size(), 5u);
  // The edge from (0, 0) to (4, 0) becomes two, and the later edges move up one index. Indices
  // kept from before the split are stale.
  EXPECT_EQ(edge_end(p.edges[0]), (Point{2, 0}));
  EXPECT_EQ(edge_end(p.edges[1]), (Point{4, 0}));
  EXPECT_EQ(edge_end(p.edges[2]), (Point{4, 3}));

  Path c = testing_support::circle(0, 0, 1);
  ASSERT_TRUE(split_path_edge_at(c, 0, 0.5));
  // Ring pieces carry the circle computed from the three points, so the sweeps show that the new
  // through points describe the same arc, in quarters.
  auto pieces = build_ring_pieces(c, 0);
  ASSERT_TRUE(pieces);
  ASSERT_EQ(pieces->size(), 3u);
  EXPECT_NEAR((*pieces)[0].arc->sweep, pi / 2, 1e-14);
  EXPECT_NEAR((*pieces)[1].arc->sweep, pi / 2, 1e-14);
  const double s = std::sqrt(0.5);
  EXPECT_TRUE(near_point(std::get<Arc>(c.edges[0]).through, {s, s}, 1e-15));
  EXPECT_TRUE(near_point(std::get<Arc>(c.edges[1]).through, {-s, s}, 1e-15));

  const CurvePiece whole = piece({0, 0}, Cubic{{1, 3}, {3, -2}, {4, 1}});
  Path cp{{0, 0}, {whole.edge, Line{{0, 0}}}};
  ASSERT_TRUE(split_path_edge_at(cp, 0, 0.3));
  // The second part begins where the first ends; the path itself holds no separate start for it.
  const CurvePiece a = piece({0, 0}, cp.edges[0]), b = piece(edge_end(cp.edges[0]), cp.edges[1]);
  for (int k = 0; k <= 10; ++k) {
    const double u = k / 10.0;
    // Each part is compared with its share of the original: u = 0.5 is 0.15 of the whole in the
    // first part and 0.65 in the second.
    EXPECT_TRUE(near_point(kurve::segment_point_at(a, u), kurve::segment_point_at(whole, 0.3 * u), 1e-14));
    EXPECT_TRUE(
        near_point(kurve::segment_point_at(b, u), kurve::segment_point_at(whole, 0.3 + 0.7 * u), 1e-14));
  }
}

TEST(SplitPathEdgeAt, RefusalsLeaveThePathUnchanged) {
  const Path orig = rectangle(0, 0, 4, 3);
  // Already at the limit of 4096 edges. Edge 0 itself could be split, so the refusal comes from
  // the count.
  Path huge{{0, 0}, std::vector<Edge>(4096, Line{{1, 0}})};
  struct Case {
    const char* name;
    Path path;
    std::size_t i;
    double x;
    C code;
  };
  // Cutting the 4-long edge at 1 - 1e-7 leaves a rest of 4e-7, below the 1e-6 minimum. Index 4 is
  // one past the rectangle's last edge.
  const Case cases[] = {
      {"at_zero", orig, 0, 0, C::TooShort},
      {"at_one", orig, 0, 1, C::TooShort},
      {"nan", orig, 0, kNaN, C::TooShort},
      {"too_near_the_end", orig, 0, 1 - 1e-7, C::TooShort},
      {"past_the_end", orig, 4, 0.5, C::NoEdge},
      {"bad_edge", Path{{0, 0}, {Line{{0, 0}}}}, 0, 0.5, C::TooShort},
      {"full_path", huge, 0, 0.5, C::TooLarge},
  };
  for (const auto& c : cases) {
    // Works on a copy, so that the path after the refusal can be compared with the untouched
    // original.
    Path p = c.path;
    EXPECT_TRUE(fails_with(split_path_edge_at(p, c.i, c.x), c.code)) << c.name;
    EXPECT_EQ(p, c.path) << c.name;
  }
}

TEST(ComputeFillet, RightAngleAndLimits) {
  auto f = compute_fillet({0, 0}, {5, 0}, {5, 6}, 3);
  ASSERT_TRUE(f) << f.error();
  // The setback is r * tan(turn / 2) = 3 * tan(45°) = 3. It is measured from the corner (5, 0)
  // along both legs and gives the tangent points (2, 0) and (5, 3).
  EXPECT_NEAR(f->setback, 3, 1e-15);
  EXPECT_NEAR(f->turn, pi / 2, 1e-15);
  EXPECT_TRUE(near_point(f->t1, {2, 0}, 1e-15));
  EXPECT_TRUE(near_point(f->t2, {5, 3}, 1e-15));
  EXPECT_TRUE(near_point(f->center, {2, 3}, 1e-15));
  // The through point lies on the line from the centre to the corner, at distance r from the
  // centre: about (4.121, 0.879).
  EXPECT_TRUE(near_point(f->arc.through, {2 + 3 * std::sqrt(0.5), 3 - 3 * std::sqrt(0.5)}, 1e-14));

  // A right turn mirrors the centre and the sign of the turn.
  auto right = compute_fillet({0, 0}, {5, 0}, {5, -6}, 1);
  ASSERT_TRUE(right);
  EXPECT_NEAR(right->turn, -pi / 2, 1e-15);
  EXPECT_TRUE(near_point(right->center, {4, -1}, 1e-15));

  struct Case {
    const char* name;
    Point p0, p1, p2;
    double r;
    C code;
  };
  // A radius of 5 needs the whole leg of 5 and leaves nothing of it, so it is refused. In the last
  // row the turn is about 2.5e-5, giving a setback of 0.01 * 1.25e-5 = 1.25e-7, shorter than an
  // edge may be. Straight on and straight back have no corner to round and share the code NoArea.
  const Case cases[] = {
      {"radius_5_on_leg_5", {0, 0}, {5, 0}, {5, 6}, 5, C::TooShort},
      {"nan_point", {kNaN, 0}, {5, 0}, {5, 6}, 1, C::OutOfRange},
      {"infinite_radius", {0, 0}, {5, 0}, {5, 6}, std::numeric_limits<double>::infinity(), C::OutOfRange},
      {"radius_too_small", {0, 0}, {5, 0}, {5, 6}, 0.0000005, C::BadArc},
      {"radius_too_large", {0, 0}, {5, 0}, {5, 6}, 1'000'001, C::BadArc},
      {"zero_leg", {5, 0}, {5, 0}, {5, 6}, 1, C::TooShort},
      {"straight", {0, 0}, {5, 0}, {9, 0}, 1, C::NoArea},
      {"straight_back", {0, 0}, {5, 0}, {1, 0}, 1, C::NoArea},
      {"setback_too_small", {0, 0}, {5, 0}, {9, 1e-4}, 0.01, C::TooShort},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(fails_with(compute_fillet(c.p0, c.p1, c.p2, c.r), c.code)) << c.name;
}

TEST(RoundPathCorner, InsertsTheArcAfterTheEdge) {
  Path p = rectangle(0, 0, 6, 5);  // (0,0) (6,0) (6,5) (0,5)
  // Corner i is the end of edge i, so 0 means (6, 0) and not the start point.
  auto f = round_path_corner(p, 0, 0.35);
  ASSERT_TRUE(f) << f.error();
  EXPECT_NEAR(f->setback, 0.35, 1e-15);
  ASSERT_EQ(p.edges.size(), 5u);
  // Edge 0 now stops at the first tangent point. The edge after the arc needs no change, since it
  // begins wherever the arc ends.
  EXPECT_TRUE(near_point(edge_end(p.edges[0]), {5.65, 0}, 1e-15));
  ASSERT_TRUE(std::holds_alternative<Arc>(p.edges[1]));
  EXPECT_TRUE(near_point(edge_end(p.edges[1]), {6, 0.35}, 1e-15));
  auto pieces = build_ring_pieces(p, 0);
  ASSERT_TRUE(pieces);
  EXPECT_NEAR(std::abs((*pieces)[1].arc->sweep), pi / 2, 1e-12);
  auto props = compute_profile_properties({p, {}});
  ASSERT_TRUE(props);
  // The corner loses a square of side r minus a quarter disc: 0.1225 - 0.0962 = 0.0263 off the
  // area of 30.
  EXPECT_NEAR(props->area, 30 - (0.35 * 0.35 - pi * 0.35 * 0.35 / 4), 1e-12);

  // The corner at the start point: the arc goes last and the start moves to its end.
  Path q = rectangle(0, 0, 6, 5);
  auto g = round_path_corner(q, 3, 0.35);
  ASSERT_TRUE(g) << g.error();
  ASSERT_EQ(q.edges.size(), 5u);
  EXPECT_TRUE(std::holds_alternative<Arc>(q.edges[4]));
  // The last corner of a closed path is also its start. Both must move together, or the path would
  // no longer close.
  EXPECT_TRUE(near_point(q.start, {0.35, 0}, 1e-15));
  EXPECT_EQ(q.start, edge_end(q.edges[4]));
  EXPECT_EQ(edge_end(q.edges[0]), (Point{6, 0}));
  EXPECT_TRUE(compute_profile_properties({q, {}}));
}

TEST(RoundPathCorner, RefusalsLeaveThePathUnchanged) {
  const Path with_arc{{0, 0}, {Line{{2, 0}}, Arc{{3, 1}, {2, 2}}, Line{{0, 2}}, Line{{0, 0}}}};
  const Path open{{0, 0}, {Line{{2, 0}}, Line{{2, 2}}}};
  struct Case {
    const char* name;
    Path path;
    std::size_t a;
    double r;
    C code;
  };
  // Rounding needs a straight edge on both sides of the corner. The last edge of an open path has
  // no successor, so there is no corner at its end. A radius of 5 would use up the rectangle's
  // side of length 5.
  const Case cases[] = {
      {"next_to_an_arc", with_arc, 0, 0.1, C::BadArc},
      {"last_edge_of_open_path", open, 1, 0.1, C::Open},
      {"past_the_end", open, 2, 0.1, C::Open},
      {"single_edge", Path{{0, 0}, {Line{{1, 0}}}}, 0, 0.1, C::Open},
      {"does_not_fit", rectangle(0, 0, 6, 5), 0, 5, C::TooShort},
  };
  for (const auto& c : cases) {
    Path p = c.path;
    EXPECT_TRUE(fails_with(round_path_corner(p, c.a, c.r), c.code)) << c.name;
    EXPECT_EQ(p, c.path) << c.name;
  }
  // An inner corner of an open path rounds without needing closure.
  Path p = open;
  // Both legs are 2 long and lose 1 each, so enough remains.
  EXPECT_TRUE(round_path_corner(p, 0, 1));
}

TEST(RoundProfileCorner, ValidatesTheResult) {
  // Rings are numbered with the outside as 0 and the holes from 1, so ring 1 below is the first
  // hole.
  const Profile prof{rectangle(0, 0, 6, 5), {rectangle(1, 1, 1, 1)}};
  auto ok = round_profile_corner(prof, 1, 0, 0.2);
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->first.holes[0].edges.size(), 5u);
  EXPECT_EQ(prof.holes[0].edges.size(), 4u);  // the input stays as it was

  // Errors name the place as ring and edge. This profile has one hole, so ring 2 does not exist.
  EXPECT_TRUE(fails_with(round_profile_corner(prof, 2, 0, 0.2), C::NoEdge, EdgeRef{2, 0}));
  EXPECT_TRUE(fails_with(round_profile_corner(prof, 1, 0, 1), C::TooShort, EdgeRef{1, 0}));
  // Rounding an outside corner cuts off the region there; a hole in the cut-off part fails the check.
  const Profile cut{rectangle(0, 0, 6, 5), {rectangle(5, 0.2, 0.6, 0.6)}};
  // The arc has its centre at (4, 2) and radius 2. The hole's corner (5, 0.8) is 1.56 away and
  // stays inside, (5.6, 0.2) is 2.41 away and is cut off, so the two outlines cross.
  auto crossing = round_profile_corner(cut, 0, 0, 2);
  ASSERT_FALSE(crossing);
  EXPECT_EQ(crossing.error().code, C::Crossing);
  const Profile lost{rectangle(0, 0, 6, 5), {rectangle(5.5, 0.2, 0.3, 0.3)}};
  // The hole's nearest corner, (5.5, 0.5), is 2.12 from the arc's centre. The whole hole is in the
  // removed region without touching the outline, which a search for crossings alone would not
  // notice.
  EXPECT_TRUE(fails_with(round_profile_corner(lost, 0, 0, 2), C::HoleOutside, EdgeRef{1, 0}));
  // An unfinished open outline without holes is not validated as a region.
  const Profile sketch{Path{{0, 0}, {Line{{3, 0}}, Line{{3, 3}}}}, {}};
  EXPECT_TRUE(round_profile_corner(sketch, 0, 0, 1));
}

TEST(ReversePath, TracesBackwardsAndTwiceIsIdentity) {
  // Uses all three edge kinds, because each reverses differently.
  const Path p{{0, 0}, {Line{{2, 0}}, Arc{{3, 1}, {2, 2}}, Cubic{{1, 3}, {0.5, 2.5}, {0, 2}}, Line{{0, 0}}}};
  const Path r = reverse_path(p);
  EXPECT_EQ(r.start, (Point{0, 0}));
  ASSERT_EQ(r.edges.size(), 4u);
  EXPECT_EQ(std::get<Line>(r.edges[0]).end, (Point{0, 2}));
  // The control points swap, and the end becomes the point where the edge used to start. An arc
  // keeps its through point and just gets a new end.
  EXPECT_EQ(std::get<Cubic>(r.edges[1]), (Cubic{{0.5, 2.5}, {1, 3}, {2, 2}}));
  EXPECT_EQ(std::get<Arc>(r.edges[2]), (Arc{{3, 1}, {2, 0}}));
  EXPECT_EQ(std::get<Line>(r.edges[3]).end, (Point{0, 0}));
  // Compared exactly: reversing moves coordinates around without computing any.
  EXPECT_EQ(reverse_path(r), p);
  auto a = compute_profile_properties({p, {}}), b = compute_profile_properties({r, {}});
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->rings[0].signed_area, -b->rings[0].signed_area, 1e-13);
  const Path open{{1, 1}, {}};
  // Without edges there is no last end to start from, so the start point stays.
  EXPECT_EQ(reverse_path(open), open);
}

TEST(ValidateChange, Table) {
  struct Case {
    const char* name;
    Change change;
    std::optional<C> code;
  };
  // No code means the change is accepted. Rotations are limited in size as well as to finite
  // numbers: 10'001 full turns are refused. For a stretch, both sides of the frame and the shift
  // must reach a minimum length; 0.5e-6 fails in each place.
  const Case cases[] = {
      {"rotate", Rotate{{1, 2}, 1.0}, std::nullopt},
      {"rotate_10001_turns", Rotate{{0, 0}, 10'001 * 2 * pi}, C::OutOfRange},
      {"rotate_nan", Rotate{{0, 0}, kNaN}, C::OutOfRange},
      {"rotate_centre_out", Rotate{{1'000'001, 0}, 1}, C::OutOfRange},
      {"reflect", Reflect{{0, 0}, 0.3}, std::nullopt},
      {"reflect_nan_point", Reflect{{0, kNaN}, 0.3}, C::OutOfRange},
      {"stretch", Stretch{{0, 0}, {1, 1}, {0.5, 0}}, std::nullopt},
      {"stretch_narrow_frame", Stretch{{0, 0}, {0.5e-6, 1}, {1, 0}}, C::TooShort},
      {"stretch_flat_frame", Stretch{{0, 0}, {1, 0.5e-6}, {1, 0}}, C::TooShort},
      {"stretch_no_shift", Stretch{{0, 0}, {1, 1}, {0.5e-6, 0}}, C::TooShort},
      {"stretch_nan_delta", Stretch{{0, 0}, {1, 1}, {kNaN, 0}}, C::OutOfRange},
  };
  for (const auto& c : cases) {
    auto r = validate_change(c.change);
    if (c.code)
      EXPECT_TRUE(fails_with(r, *c.code)) << c.name;
    else
      EXPECT_TRUE(r) << c.name;
  }
}

TEST(ApplyChangeToPoint, RotateReflectStretch) {
  EXPECT_TRUE(near_point(apply_change_to_point(Rotate{{1, 1}, pi / 2}, {2, 1}), {1, 2}, 1e-15));
  // The second value is the angle of the mirror line through the given point. At angle 0 through
  // (0, 1) a height of 4 becomes 2 * 1 - 4 = -2; at pi / 4 through the origin the coordinates
  // swap.
  EXPECT_TRUE(near_point(apply_change_to_point(Reflect{{0, 1}, 0}, {3, 4}), {3, -2}, 1e-15));
  EXPECT_TRUE(near_point(apply_change_to_point(Reflect{{0, 0}, pi / 4}, {1, 0}), {0, 1}, 1e-15));
  const Stretch s{{0, 0}, {1, 1}, {2, 0}};
  // A stretch moves points inside its frame by the whole shift and leaves the others alone, with
  // no gradual transition. The small margin keeps border points that carry rounding errors from
  // being left behind.
  EXPECT_EQ(apply_change_to_point(s, {1, 1}), (Point{3, 1}));                      // on the border
  EXPECT_EQ(apply_change_to_point(s, {1 + 1e-10, 0.5}), (Point{3 + 1e-10, 0.5}));  // up to 1e-10 outside
  EXPECT_EQ(apply_change_to_point(s, {1 + 2e-10, 0.5}), (Point{1 + 2e-10, 0.5}));  // beyond stays
}

TEST(TransformEdge, MapsEachDefiningPointOfItsKind) {
  const Reflect mirror{{0, 0}, 0};  // at the x axis
  // Covers x from 1.5 to 3 and y from -1 to 1. Of the cubic below only the end (2, 0) is inside
  // and moves to (2, 2), so the curve changes shape instead of moving as a whole.
  const Stretch frame{{1.5, -1}, {3, 1}, {0, 2}};
  struct Case {
    const char* name;
    Edge edge;
    Change change;
    Edge expected;
  };
  const Case cases[] = {
      {"line end", Line{{2, 3}}, mirror, Line{{2, -3}}},
      {"arc through and end", Arc{{1, 1}, {2, 0.5}}, mirror, Arc{{1, -1}, {2, -0.5}}},
      {"cubic end in the frame, controls outside",
       Cubic{{0, 0.5}, {1, 0.5}, {2, 0}},
       frame,
       Cubic{{0, 0.5}, {1, 0.5}, {2, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(transform_edge(c.edge, c.change), c.expected) << c.name;
}

TEST(TransformProfile, KeepsMeasuresAndValidates) {
  const Profile p{rectangle(0, 0, 6, 5), {rectangle(1, 1, 1.3, 1.3)}};
  auto before = compute_profile_properties(p);
  ASSERT_TRUE(before);

  // Turning about the profile's own centre must leave that centre where it was, which the
  // comparison below uses.
  auto turned = transform_profile(Rotate{before->center, pi / 2}, p);
  ASSERT_TRUE(turned) << turned.error();
  auto after = compute_profile_properties(*turned);
  ASSERT_TRUE(after);
  EXPECT_NEAR(after->area, before->area, 1e-12);
  EXPECT_TRUE(near_point(after->center, before->center, 1e-12));

  auto mirrored = transform_profile(Reflect{{0, 0}, 0.7}, p);
  ASSERT_TRUE(mirrored);
  auto m = compute_profile_properties(*mirrored);
  ASSERT_TRUE(m);
  EXPECT_NEAR(m->area, before->area, 1e-12);
  // A reflection keeps the size of each ring but reverses its direction, so the signed areas
  // change sign. The result is not turned back to the old direction.
  for (std::size_t r = 0; r < 2; ++r)
    EXPECT_NEAR(m->rings[r].signed_area, -before->rings[r].signed_area, 1e-12);

  // A frame around the right-hand side widens the rectangle by delta.x.
  auto wider = transform_profile(Stretch{{5, -1}, {7, 6}, {1.5, 0}}, Profile{rectangle(0, 0, 6, 5), {}});
  // The frame catches the two corners at x = 6 and moves them to 7.5; the corners at x = 0 stay,
  // which gives an area of 7.5 * 5.
  ASSERT_TRUE(wider);
  auto w = compute_profile_properties(*wider);
  ASSERT_TRUE(w);
  EXPECT_NEAR(w->area, 7.5 * 5, 1e-12);

  // A frame that catches only an arc's end reshapes the arc through its moved end.
  const Path half_open{{0, 0}, {Arc{{1, 1}, {2, 0}}}};
  auto reshaped = transform_profile(Stretch{{1.5, -0.5}, {2.5, 0.5}, {1, 0}}, Profile{half_open, {}});
  ASSERT_TRUE(reshaped) << reshaped.error();
  // The through point (1, 1) is outside the frame and stays, so the arc gets a new circle through
  // the old start, the old middle and the moved end.
  EXPECT_EQ(std::get<Arc>(reshaped->outside.edges[0]), (Arc{{1, 1}, {3, 0}}));

  EXPECT_TRUE(fails_with(transform_profile(Rotate{{0, 0}, kNaN}, p), C::OutOfRange));
  // A stretch that drags a hole over the outside is refused by the profile check.
  auto clash = transform_profile(Stretch{{0.5, 0.5}, {2.5, 2.5}, {-1.5, 0}}, p);
  // The hole reaches from x = 1 to 2.3 and ends up from -0.5 to 0.8, across the outline's side at
  // x = 0.
  ASSERT_FALSE(clash);
  // An open outline is checked edge by edge, without a place; an empty one keeps its moved start.
  const Profile open_line{Path{{0, 0}, {Line{{1, 0}}}}, {}};
  // The end (1, 0) is moved to (0, 0), onto the start, and the line has no length left.
  EXPECT_TRUE(fails_with(transform_profile(Stretch{{0.5, -1}, {2, 1}, {-1, 0}}, open_line), C::TooShort));
  auto lone = transform_profile(Rotate{{0, 0}, pi}, Profile{Path{{1, 0}, {}}, {}});
  ASSERT_TRUE(lone);
  EXPECT_TRUE(near_point(lone->outside.start, {-1, 0}, 1e-15));
  // One edge above the limit of 4096.
  Profile big{Path{{0, 0}, std::vector<Edge>(4097, Line{{1, 0}})}, {}};
  EXPECT_TRUE(fails_with(transform_profile(Rotate{{0, 0}, 1}, big), C::TooLarge));
}

TEST(TranslateProfile, MovesEveryPoint) {
  const Profile p{Path{{0, 0}, {Arc{{1, 1}, {2, 0}}, Cubic{{1.5, -1}, {0.5, -1}, {0, 0}}}},
                  {rectangle(0.5, -0.2, 1, 0.1)}};
  // The vector is multiplied by the factor before it is added, so each point moves by (0.5, -1).
  const Profile moved = translate_profile(p, {1, -2}, 0.5);
  EXPECT_EQ(moved.outside.start, (Point{0.5, -1}));
  EXPECT_EQ(std::get<Arc>(moved.outside.edges[0]), (Arc{{1.5, 0}, {2.5, -1}}));
  EXPECT_EQ(std::get<Cubic>(moved.outside.edges[1]), (Cubic{{2, -2}, {1, -2}, {0.5, -1}}));
  // Holes move by the same amount as the outside, including their start points, which are stored
  // apart from the edges.
  EXPECT_EQ(moved.holes[0], translate_path(p.holes[0], {1, -2}, 0.5));
  EXPECT_EQ(moved.holes[0].start, (Point{1, -1.2}));
}

TEST(PiecePoints, PolylineAndLimits) {
  auto line = piece_points(piece({0, 0}, Line{{3, 4}}), 1e-3, 10);
  ASSERT_TRUE(line);
  // Unlike flatten_segment, the list includes the start point.
  EXPECT_EQ(*line, (std::vector<Point>{{0, 0}, {3, 4}}));
  const CurvePiece arc = piece({1, 0}, Arc{{0, 1}, {-1, 0}});
  auto pts = piece_points(arc, 1e-3, 8192);
  ASSERT_TRUE(pts);
  EXPECT_EQ(pts->front(), (Point{1, 0}));
  EXPECT_EQ(pts->back(), (Point{-1, 0}));
  // 32 parts still deviate by 1.2e-3, so the next power of two is needed; the start adds one more
  // point.
  EXPECT_EQ(pts->size(), 1u + 64);  // 2 sin^2(pi / (4n)) <= 1e-3 first holds for n = 64
  EXPECT_TRUE(fails_with(piece_points(arc, 5e-11, 8192), C::TooLarge));
  EXPECT_TRUE(fails_with(piece_points(arc, 1e-3, 1), C::TooLarge));  // the start alone fills it
  // The cap counts the start too: 64 is one short of the 65 points needed, and 65 just suffices.
  EXPECT_TRUE(fails_with(piece_points(arc, 1e-3, 64), C::TooLarge));
  EXPECT_TRUE(piece_points(arc, 1e-3, 65));
}

}  // namespace
}  // namespace geometriekern::profil
