#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"
#include "Geometriekern/tests/erdarbeit/terrain_fixtures.hpp"
#include "Grundlage/tests/support/random.hpp"

namespace geometriekern::erdarbeit {
namespace {

using testing::fan;
using testing::grid;
using testing::surface_of;
using testing::tri;
using Code = EarthworkErrorCode;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(TerrainSurface, SingleTriangleRecord) {
  const auto s = surface_of({tri(0, 0, 0, 1, 0, 0, 0, 1, 1)});
  ASSERT_EQ(s.triangles.size(), 1u);
  const SurfaceTriangle& t = s.triangles[0];
  EXPECT_EQ(t.area, 0.5);
  EXPECT_EQ(t.slope_x, 0.0);
  EXPECT_EQ(t.slope_y, 1.0);
  EXPECT_EQ(s.area, 0.5);
  EXPECT_EQ(std::tie(s.min_x, s.min_y, s.max_x, s.max_y), std::make_tuple(0.0, 0.0, 1.0, 1.0));
  EXPECT_EQ(std::tie(s.min_z, s.max_z), std::make_tuple(0.0, 1.0));
}

TEST(TerrainSurface, ClockwiseInputIsStoredCounterClockwise) {
  const auto s = surface_of({tri(0, 0, 0, 0, 1, 1, 1, 0, 0)});
  const SurfaceTriangle& t = s.triangles[0];
  EXPECT_EQ(t.corners[1], (Point{1, 0}));
  EXPECT_EQ(t.corners[2], (Point{0, 1}));
  EXPECT_EQ(t.heights, (std::array<double, 3>{0, 0, 1}));
  EXPECT_EQ(t.slope_y, 1.0);
  EXPECT_EQ(t.area, 0.5);
}

TEST(TerrainSurface, SortedByMinXThenId) {
  // Ids 0 and 2 share min x 1; id 1 starts at 0.
  const auto s = surface_of({tri(1, 0, 0, 2, 0, 0, 1, 1, 0),
                             tri(0, 5, 0, 1, 5, 0, 0, 6, 0),
                             tri(1, 10, 0, 2, 10, 0, 1, 11, 0),
                             tri(-0.0, 20, 0, 1, 20, 0, 0, 21, 0)});
  std::vector<std::uint32_t> ids;
  for (const auto& t : s.triangles) ids.push_back(t.id);
  // Total order puts −0 before +0.
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 1, 0, 2}));
}

struct Refusal {
  const char* name;
  std::vector<InputTriangle> input;
  EarthworkError expected;
};

TEST(TerrainSurface, Refusals) {
  const auto ok = tri(10, 10, 0, 11, 10, 0, 10, 11, 0);
  const Refusal cases[] = {
      {"empty", {}, {Code::NoTriangles}},
      {"height_past_limit", {tri(0, 0, 0, 1, 0, 0, 0, 1, 100'000.5)}, {Code::InvalidCoordinates}},
      {"height_at_limit",
       {tri(0, 0, 0, 1, 0, 0, 0, 1, -100'000), tri(0, 0, 0, 0, 0, 0, 0, 0, 0)},
       {Code::Sliver, 1}},
      {"plan_past_limit", {ok, tri(1'000'000.5, 0, 0, 1, 0, 0, 0, 1, 0)}, {Code::InvalidCoordinates}},
      {"nan_plan", {tri(kNaN, 0, 0, 1, 0, 0, 0, 1, 0)}, {Code::InvalidCoordinates}},
      {"infinite_height", {tri(0, 0, 0, 1, 0, 0, 0, 1, INFINITY)}, {Code::InvalidCoordinates}},
      {"sliver_carries_id", {ok, tri(0, 0, 0, 1, 0, 0, 2, 0.0000000000001, 0)}, {Code::Sliver, 1}},
      {"sliver_relative_to_size", {tri(0, 0, 0, 1000, 0, 0, 2000, 0.000000001, 0)}, {Code::Sliver, 0}},
      {"first_failure_in_input_order",
       {tri(0, 0, 0, 1, 0, 0, 2, 0, 0), tri(0, 0, 0, 1, 0, 0, 0, 1, 200'000)},
       {Code::Sliver, 0}},
      {"overlap_ids_in_sorted_order",
       {ok, tri(0.5, 0, 0, 2, 0, 0, 0.5, 2, 0), tri(0, 0, 0, 1, 0, 0, 0, 1, 0)},
       {Code::Overlap, 2, 1}},
      {"edge_conflict_at_shared_corner",
       {tri(0, 0, 0, 1, 0, 0, 1, 1, 0), tri(0, 0, 0, 1, 1, 0.0000002, 0, 1, 0)},
       {Code::EdgeConflict, 0, 1}},
      {"edge_conflict_corner_on_edge",
       {tri(0, 0, 0, 2, 0, 0, 1, 1, 0), tri(0, 0, 0, 1, -1, 0, 1, 0, 0.001)},
       {Code::EdgeConflict, 0, 1}},
  };
  for (const auto& c : cases) {
    const auto r = build_surface(c.input);
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error(), c.expected) << c.name;
  }
}

TEST(TerrainSurface, NeighboursThatAgreePass) {
  const auto z = [](double x, double y) { return 3 * x - 2 * y + 0.125; };
  EXPECT_TRUE(build_surface(grid(0, 0, 4, 3, 1.5, 2, z)).has_value());
  // Within the 1e-7 agreement at a shared corner.
  EXPECT_TRUE(build_surface({tri(0, 0, 0, 1, 0, 0, 1, 1, 0), tri(0, 0, 0, 1, 1, 0.00000005, 0, 1, 0)}));
}

TEST(TerrainSurface, TriangleCountLimit) {
  const auto flat = [](double, double) { return 0.0; };
  const auto at_limit = grid(0, 0, 128, 128, 1, 1, flat);
  ASSERT_EQ(at_limit.size(), kMaxSurfaceTriangles);
  EXPECT_TRUE(build_surface(at_limit).has_value());
  // One more fails before any check, even though every triangle is invalid.
  const std::vector<InputTriangle> past(kMaxSurfaceTriangles + 1, tri(kNaN, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(build_surface(past).error(), EarthworkError{Code::TooMany});
}

// n triangles with the same x range give n(n−1)/2 pair tests.
std::vector<InputTriangle> column(int n) {
  std::vector<InputTriangle> out;
  for (int i = 0; i < n; ++i) out.push_back(tri(0, 2.0 * i, 0, 1, 2.0 * i, 0, 0.5, 2.0 * i + 1, 0));
  return out;
}

// Grids, strips and stacked rows fit the pair budget whatever their size; a fan makes every pair a candidate.
TEST(TerrainSurface, PairTestBudget) {
  const auto flat = [](double, double) { return 0.0; };
  EXPECT_TRUE(build_surface(grid(0, 0, 100, 100, 1, 1, flat)).has_value());
  EXPECT_TRUE(build_surface(grid(0, 0, 16384, 1, 1, 1, flat)).has_value());
  EXPECT_TRUE(build_surface(column(16384)).has_value());
  EXPECT_TRUE(build_surface(fan(2828)).has_value());                           // 3,997,378 pair tests
  EXPECT_EQ(build_surface(fan(2829)).error(), EarthworkError{Code::TooMany});  // 4,000,206
  // A fault among the pairs looked at before the budget runs out is the one reported: the triangle first in
  // order (around x = −100) lifts its corner at the origin, which its neighbours hold at 0.
  auto lifted = fan(2829);
  lifted[1414].corners[0].z = 1;
  EXPECT_EQ(build_surface(lifted).error().code, Code::EdgeConflict);
  // Overlaps are still found among many pairs: a duplicate of the last triangle of a grid.
  auto doubled = grid(0, 0, 100, 100, 1, 1, flat);
  doubled.push_back(doubled.back());
  EXPECT_EQ(build_surface(doubled).error().code, Code::Overlap);
}

TEST(TerrainSurface, AreaIsSummedWithCompensation) {
  // One triangle of 2e12 m² first in sorted order, then 4,000 of 1e-4 m²: added plainly, every small
  // area falls below half a unit in the last place of the running sum and is lost.
  std::vector<InputTriangle> in{tri(-1e6, -1e6, 0, 1e6, -1e6, 0, -1e6, 1e6, 0)};
  long double exact = 2e12L;
  for (int i = 0; i < 4000; ++i) {
    const double x = 500'000 + 0.05 * i;
    in.push_back(tri(x, 500'000, 0, x + 0.01, 500'000, 0, x, 500'000.02, 0));
  }
  const auto s = surface_of(in);
  for (std::size_t i = 1; i < s.triangles.size(); ++i) exact += s.triangles[i].area;
  EXPECT_NEAR(s.area, static_cast<double>(exact), 1e-3);
  EXPECT_GT(s.area - 2e12, 0.3);
}

TEST(SurfaceHeight, CornersAreExactAndOutsideIsEmpty) {
  auto& rng = grundlage::testing::rng();
  for (int n = 0; n < 200; ++n) {
    std::vector<InputTriangle> in{tri(testing::unit(rng) * 1000 + 400'000,
                                      testing::unit(rng) * 1000,
                                      testing::unit(rng) * 90,
                                      testing::unit(rng) * 1000 + 401'000,
                                      testing::unit(rng) * 1000,
                                      testing::unit(rng) * 90,
                                      testing::unit(rng) * 1000 + 400'500,
                                      testing::unit(rng) * 1000 + 1000,
                                      testing::unit(rng) * 90)};
    const auto s = build_surface(in);
    if (!s) continue;
    for (int i = 0; i < 3; ++i) {
      const auto& c = s->triangles[0].corners[i];
      EXPECT_EQ(surface_height_at(*s, c.x, c.y), s->triangles[0].heights[i]);
    }
  }
  const auto s = surface_of({tri(0, 0, 0, 1, 0, 0, 0, 1, 1)});
  EXPECT_FALSE(surface_height_at(s, 0.6, 0.6).has_value());
  EXPECT_FALSE(surface_height_at(s, kNaN, 0).has_value());
  EXPECT_DOUBLE_EQ(*surface_height_at(s, 0.25, 0.5), 0.5);
}

TEST(SurfaceHeight, SharedEdgeTakesFirstStoredNeighbour) {
  // Heights differ by 5e-8 along the shared edge x = 1, inside the agreement tolerance.
  const auto s =
      surface_of({tri(1, 0, 0.00000005, 2, 0, 0, 1, 1, 0.00000005), tri(0, 0, 0, 1, 0, 0, 1, 1, 0)});
  ASSERT_EQ(s.triangles[0].id, 1u);
  EXPECT_EQ(*surface_height_at(s, 1, 0.5), 0.0);
}

TEST(Isolines, PlaneRisingInX) {
  const auto s = surface_of(grid(0, 0, 1, 1, 10, 10, [](double x, double) { return x; }));
  const auto lines = compute_isolines(s, 1, 0);
  ASSERT_TRUE(lines.has_value());
  std::vector<double> levels;
  for (const auto& l : *lines) {
    if (levels.empty() || levels.back() != l.level) levels.push_back(l.level);
    EXPECT_NEAR(l.start.x, l.level, 1e-12);
    EXPECT_NEAR(l.end.x, l.level, 1e-12);
    EXPECT_LE(std::tie(l.start.x, l.start.y), std::tie(l.end.x, l.end.y));
  }
  EXPECT_EQ(levels, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The boundary lines come out once each.
  EXPECT_EQ(lines->front().start, (Point{0, 0}));
  EXPECT_EQ(lines->front().end, (Point{0, 10}));
  EXPECT_EQ(lines->back().start, (Point{10, 0}));
  EXPECT_EQ(lines->back().end, (Point{10, 10}));
  EXPECT_NE((*lines)[1].level, 0.0);
  EXPECT_NE((*lines)[lines->size() - 2].level, 10.0);
  // Interior levels cross both triangles: two pieces each.
  EXPECT_EQ(lines->size(), 2u + 9 * 2);
}

TEST(Isolines, LevelEdgeSharedByTwoTrianglesOnce) {
  // A valley whose floor edge (0,0)–(2,0) lies on level 0.
  const auto s = surface_of({tri(0, 0, 0, 2, 0, 0, 1, 1, 1), tri(0, 0, 0, 1, -1, 1, 2, 0, 0)});
  const auto lines = compute_isolines(s, 0.5, 0);
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 1u + 2 + 0);  // level 0 once, level 0.5 in each triangle; tops are points
  EXPECT_EQ((*lines)[0].level, 0.0);
  EXPECT_EQ((*lines)[0].start, (Point{0, 0}));
  EXPECT_EQ((*lines)[0].end, (Point{2, 0}));
}

TEST(Isolines, FlatTriangleOnALevelDrawsNothing) {
  const auto s = surface_of({tri(0, 0, 2, 1, 0, 2, 0, 1, 2)});
  EXPECT_TRUE(compute_isolines(s, 1, 0)->empty());
}

TEST(Isolines, IntervalAndBaseLimits) {
  const auto s = surface_of({tri(0, 0, 0, 1, 0, 0, 0, 1, 1)});
  struct Row {
    double interval, base;
    bool ok;
  };
  const Row rows[] = {{0.0005, 0, false},
                      {0.001, 0, true},
                      {50'000, 0, true},
                      {60'000, 0, false},
                      {1, 200'000, false},
                      {1, -100'000, true},
                      {kNaN, 0, false},
                      {1, INFINITY, false},
                      {-1, 0, false}};
  for (const auto& r : rows) {
    const auto got = compute_isolines(s, r.interval, r.base);
    EXPECT_EQ(got.has_value(), r.ok) << r.interval << " " << r.base;
    if (!got) {
      EXPECT_EQ(got.error(), EarthworkError{Code::BadInterval});
    }
  }
}

TEST(Isolines, SegmentAndStepLimits) {
  // One crossing per level: 262,144 levels fit, one more does not.
  const auto at = surface_of({tri(0, 0, -0.0005, 1, 0, 262.1435, 0, 1, 100.0005)});
  const auto fit = compute_isolines(at, 0.001, 0);
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(fit->size(), kMaxContourSegments);
  const auto past = surface_of({tri(0, 0, -0.0005, 1, 0, 262.1445, 0, 1, 100.0005)});
  EXPECT_EQ(compute_isolines(past, 0.001, 0).error(), EarthworkError{Code::TooMany});
  // 5,000,001 levels in one triangle are refused, not worked through.
  const auto tall = surface_of({tri(0, 0, 0, 1, 0, 5000, 0, 1, 0)});
  EXPECT_EQ(compute_isolines(tall, 0.001, 0).error(), EarthworkError{Code::TooMany});
}

}  // namespace
}  // namespace geometriekern::erdarbeit
