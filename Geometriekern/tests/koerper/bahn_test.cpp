/*
 * Exercises the guide path code from a raw path down to single points on it. measure_path_length
 * refuses bad paths and otherwise gives length and bounds. prepare_guide takes a path with the
 * section's side limits a and b, and its result feeds guide_band, offset_path and guide_point_at.
 * Side offsets count positive to the right of the direction of travel, which fixes the signs
 * throughout.
 */
#include "Geometriekern/src/koerper/bahn.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Geometriekern/tests/koerper/body_fixtures.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"

namespace geometriekern::koerper {
namespace {

using testing_support::fails_with;
using testing_support::near_point;
using B = BodyErrorCode;
constexpr double kPi = std::numbers::pi;

// Gives exactly the requested number of lines from 1 upwards: the loop adds one fewer and the last
// line is pushed separately. zigzag(3, false) runs (0, 0), (1, 1), (2, 0), (3, 5); closed, the
// third line returns to (0, 0).
Path zigzag(std::size_t edges, bool closed) {
  Path p{{0, 0}, {}};
  for (std::size_t i = 1; i < edges; ++i) p.edges.push_back(Line{{double(i), double(i % 2)}});
  p.edges.push_back(Line{closed ? Point{0, 0} : Point{double(edges), 5}});
  return p;
}

TEST(MeasurePathLength, LengthExtentAndLimits) {
  auto t = measure_path_length(line_and_arc_guide());
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->length, 5 + 5 * kPi, 1e-12);
  EXPECT_TRUE(testing_support::near_bounds(t->bounds, {0, 0, 15, 10}, 1e-12));
  EXPECT_TRUE(measure_path_length(zigzag(4096, false)));
  EXPECT_TRUE(fails_with(measure_path_length(zigzag(4097, false)), ProfileErrorCode::TooLarge));
  EXPECT_TRUE(fails_with(measure_path_length(Path{{0, 0}, {}}), ProfileErrorCode::NoEdge));
  // The second line ends where it starts, so the error must name edge 1.
  const Path broken{{0, 0}, {Line{{1, 0}}, Line{{1, 0}}}};
  EXPECT_TRUE(fails_with(measure_path_length(broken), ProfileErrorCode::TooShort, EdgeRef{0, 1}));
}

struct GuideRow {
  const char* name;
  Path path;
  double a, b;
  B code;
  // Empty where the error must not name an edge.
  std::optional<std::uint32_t> edge;
};

TEST(PrepareGuide, Refusals) {
  const double h = std::sqrt(0.5);
  // Quarter arc of radius 1 about (0, 1) from (0, 0) to (1, 1): positive sweep.
  const Path ccw{{0, 0}, {Arc{{h, 1 - h}, {1, 1}}}};
  // The same circle run the other way, from (1, 1) to (0, 0): negative sweep.
  const Path cw{{1, 1}, {Arc{{h, 1 - h}, {0, 0}}}};
  // Two rows pin the order of checks: 385 edges are refused as closed before they are refused as
  // too many, and a zero-length line after a cubic gives Profile, not GuideEdge. In the last row
  // the line from (1, 1) down to (1, -2) crosses the first line at (1, 0).
  const GuideRow rows[] = {
      {"corner between two lines", Path{{0, 0}, {Line{{1, 0}}, Line{{1, 1}}}}, -1, 1, B::GuideKink, 1u},
      {"section passes the arc centre", ccw, -1.2, 0.5, B::GuideArc, 0u},
      {"closed path of 385 edges", zigzag(385, true), -0.1, 0.1, B::GuideClosed, std::nullopt},
      {"open path of 385 edges", zigzag(385, false), -0.1, 0.1, B::TooManyPieces, std::nullopt},
      {"cubic third edge",
       Path{{0, 0}, {Line{{1, 0}}, Line{{2, 0}}, Cubic{{3, 0}, {4, 1}, {5, 1}}}},
       -0.1,
       0.1,
       B::GuideEdge,
       2u},
      {"broken edge after a cubic",
       Path{{0, 0}, {Cubic{{1, 0}, {2, 1}, {3, 1}}, Line{{3, 1}}}},
       -0.1,
       0.1,
       B::Profile,
       std::nullopt},
      // Three quarters of a turn and a line back across the first line.
      {"band crosses itself",
       Path{{0, 0}, {Line{{2, 0}}, Arc{{2 + h, 1 + h}, {1, 1}}, Line{{1, -2}}}},
       -0.2,
       0.2,
       B::GuideOverlap,
       std::nullopt},
  };
  for (const GuideRow& row : rows) {
    auto g = prepare_guide(row.path, row.a, row.b);
    ASSERT_FALSE(g) << row.name;
    EXPECT_EQ(g.error().code, row.code) << row.name;
    EXPECT_EQ(g.error().edge, row.edge) << row.name;
  }
  // An offset o runs on radius r + o where the arc turns left and on r - o where it turns right.
  // With r = 1, -1.2 gives -0.2 on ccw but 2.2 on cw, and 0.5 leaves 0.5 on cw.
  EXPECT_TRUE(prepare_guide(cw, -1.2, 0.5)) << "the centre lies on the other side";
  EXPECT_FALSE(prepare_guide(cw, -1.2, 1.0)) << "1 - b reaches the centre";
}

TEST(PrepareGuide, LengthTurningAndBand) {
  auto straight = prepare_guide(Path{{0, 0}, {Line{{3, 4}}}}, -2, 0.5);
  ASSERT_TRUE(straight);
  EXPECT_EQ(straight->turning, 0);
  EXPECT_DOUBLE_EQ(straight->length, 5);
  auto band = profil::compute_profile_properties(guide_band(*straight, -2, 0.5));
  ASSERT_TRUE(band);
  EXPECT_NEAR(band->area, 2.5 * 5, 1e-12);

  auto g = prepare_guide(line_and_arc_guide(), -1, 3);
  ASSERT_TRUE(g);
  EXPECT_NEAR(g->turning, kPi / 2, 1e-15);
  ASSERT_EQ(g->pieces.size(), 2u);
  EXPECT_EQ(g->pieces[1].start, 5);
  EXPECT_NEAR(g->pieces[1].end, 5 + 5 * kPi, 1e-12);
  // The right-hand parallel at distance 3 runs on radius 13 around (5, 10).
  const Path right = offset_path(*g, 3);
  // Travel starts along +x, so the right-hand side is -y.
  EXPECT_TRUE(near_point(right.start, {0, -3}, 1e-15));
  EXPECT_TRUE(near_point(edge_end(right.edges.back()), {18, 10}, 1e-12));
}

TEST(GuidePointAt, EndsAndPieceBoundaries) {
  auto g = prepare_guide(line_and_arc_guide(), -1, 1);
  ASSERT_TRUE(g);
  // The parameter is a fraction of the whole length, so 1 is the end of the arc.
  const GuidePoint end = guide_point_at(*g, 1);
  EXPECT_EQ(end.point, (Point{15, 10}));
  EXPECT_TRUE(near_point(end.normal, {1, 0}, 1e-15));
  // Arc length 5 is the boundary: the line at its end, with the line's normal.
  const GuidePoint joint = guide_point_at(*g, 5 / g->length);
  EXPECT_TRUE(near_point(joint.point, {5, 0}, 1e-14));
  EXPECT_EQ(joint.normal, (Point{0, -1}));
  const GuidePoint start = guide_point_at(*g, 0);
  EXPECT_EQ(start.point, (Point{0, 0}));
}

}  // namespace
}  // namespace geometriekern::koerper
