#include "Geometriekern/src/profil/profil.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "Geometriekern/tests/support/fixtures.hpp"

namespace geometriekern::profil {
namespace {

using testing_support::fails_with;
using testing_support::near_point;
using C = ProfileErrorCode;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Path square() {
  return Path{{0, 0}, {Line{{1, 0}}, Line{{1, 1}}, Line{{0, 1}}, Line{{0, 0}}}};
}

TEST(PathSegmentAt, PiecesAndRefusal) {
  const Path p = square();
  auto first = path_segment_at(p, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->start, (Point{0, 0}));
  auto third = path_segment_at(p, 2);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->start, (Point{1, 1}));
  EXPECT_TRUE(fails_with(path_segment_at(p, 4), C::NoEdge));
  EXPECT_TRUE(fails_with(path_segment_at(Path{{0, 0}, {}}, 0), C::NoEdge));
}

TEST(BuildRingPieces, PlacesCarryTheRingNumber) {
  auto ok = build_ring_pieces(square(), 3);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), 4u);

  struct Case {
    const char* name;
    Path path;
    C code;
    EdgeRef at;
  };
  const Case cases[] = {
      {"no_edges", Path{{0, 0}, {}}, C::NoEdge, {2, 0}},
      {"open_by_1e-12", Path{{0, 0}, {Line{{1, 0}}, Line{{1, 1}}, Line{{1e-12, 0}}}}, C::Open, {2, 2}},
      {"nan_closing_point", Path{{kNaN, 0}, {Line{{1, 0}}, Line{{kNaN, 0}}}}, C::Open, {2, 1}},
      {"short_second_edge",
       Path{{0, 0}, {Line{{1, 0}}, Line{{1, 0.0000005}}, Line{{0, 0}}}},
       C::TooShort,
       {2, 1}},
      {"bad_arc_third", Path{{0, 0}, {Line{{1, 0}}, Line{{2, 0}}, Arc{{1, 0}, {0, 0}}}}, C::BadArc, {2, 2}},
  };
  for (const auto& c : cases) EXPECT_TRUE(fails_with(build_ring_pieces(c.path, 2), c.code, c.at)) << c.name;
}

TEST(MakeCirclePath, UnitCircleAndRefusals) {
  auto c = make_circle_path(0, 0, 1);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->start, (Point{1, 0}));
  ASSERT_EQ(c->edges.size(), 2u);
  auto pieces = build_ring_pieces(*c, 0);
  ASSERT_TRUE(pieces);
  for (const auto& p : *pieces) EXPECT_NEAR(p.arc->sweep, std::numbers::pi, 1e-15);

  struct Case {
    const char* name;
    double cx, cy, r;
    C code;
  };
  const Case cases[] = {
      {"radius_below_limit", 0, 0, 0.0000009, C::BadArc},
      {"centre_out_of_range", 1'000'001, 0, 1, C::BadArc},
      {"nan_centre", kNaN, 0, 1, C::BadArc},
      {"nan_radius", 0, 0, kNaN, C::BadArc},
      {"infinite_radius", 0, 0, std::numeric_limits<double>::infinity(), C::BadArc},
      {"radius_reaches_range", 999'999, 0, 2, C::OutOfRange},
      {"radius_above_arc_limit", 0, 0, 20'000'000, C::OutOfRange},
  };
  for (const auto& k : cases) EXPECT_TRUE(fails_with(make_circle_path(k.cx, k.cy, k.r), k.code)) << k.name;
}

TEST(MakePolygonPath, ClosingAndLimits) {
  const std::vector<Point> closed{{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  auto a = make_polygon_path(closed);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->edges.size(), 3u);
  EXPECT_TRUE(path_is_closed(*a));
  auto b = make_polygon_path(std::vector<Point>{{0, 0}, {1, 0}, {1, 1}});
  ASSERT_TRUE(b);
  ASSERT_EQ(b->edges.size(), 3u);
  EXPECT_EQ(edge_end(b->edges.back()), (Point{0, 0}));

  EXPECT_TRUE(fails_with(make_polygon_path({}), C::NoEdge));
  EXPECT_TRUE(fails_with(make_polygon_path(std::vector<Point>{{0, 0}}), C::NoArea));
  EXPECT_TRUE(fails_with(make_polygon_path(std::vector<Point>{{0, 0}, {1, 0}}), C::NoArea));
  // A duplicate point is not this constructor's business.
  EXPECT_TRUE(make_polygon_path(std::vector<Point>{{0, 0}, {1, 0}, {1, 0}, {0, 1}}));

  std::vector<Point> many;
  for (int i = 0; i < 4096; ++i) many.push_back({std::cos(i * 1e-3), std::sin(i * 1e-3)});
  many.push_back(many.front());
  ASSERT_EQ(many.size(), 4097u);
  auto at_limit = make_polygon_path(many);
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(at_limit->edges.size(), 4096u);
  many.back() = {2, 2};
  EXPECT_TRUE(fails_with(make_polygon_path(many), C::TooLarge));
  many.push_back(many.front());
  EXPECT_TRUE(fails_with(make_polygon_path(many), C::TooLarge));
}

TEST(IterateProfileRings, OutsideFirstThenHoles) {
  Profile p{square(), {Path{{0.2, 0.2}, {}}, Path{{0.5, 0.5}, {}}}};
  std::vector<Point> starts;
  for (const Path& r : iterate_profile_rings(p)) starts.push_back(r.start);
  EXPECT_EQ(starts, (std::vector<Point>{{0, 0}, {0.2, 0.2}, {0.5, 0.5}}));
  EXPECT_EQ(iterate_profile_rings(p).size(), 3u);
  EXPECT_EQ(profile_edge_count(p), 4u);
}

}  // namespace
}  // namespace geometriekern::profil
