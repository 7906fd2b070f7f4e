// The terrain gate: what it refuses, how it splits a plot, and the plan queries on its triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/tests/modell/gelaende/terrain/hofwiese.hpp"

namespace {
using namespace ortval::gelaende;

// Builds a terrain from bare coordinates. Codes count from P1 while limits and breaks hold indices
// from 0, so index 6 appears in messages as P7.
Terrain grid(std::vector<std::array<double, 3>> xyz, std::vector<grundlage::json::usize> limits,
             std::vector<std::array<grundlage::json::usize, 2>> breaks = {}) {
  Terrain t;
  for (std::size_t i = 0; i < xyz.size(); ++i)
    t.points.push_back({"P" + std::to_string(i + 1), {xyz[i][0], xyz[i][1]}, xyz[i][2]});
  t.limits = std::move(limits);
  t.breaks = std::move(breaks);
  t.source = "test";
  return t;
}

// Turns success into "ok", so accepted and refused terrains can be compared as plain text.
std::string failure(const Terrain& t) {
  auto r = terrain_triangles(t);
  return r ? std::string("ok") : r.error().text;
}

// Each edge is stored with its lower index first, so an edge shared by two triangles appears once
// and lookups must use that order.
std::set<std::pair<std::size_t, std::size_t>> edges_of(const std::vector<Triangle>& tris) {
  std::set<std::pair<std::size_t, std::size_t>> out;
  for (const auto& t : tris)
    for (int k = 0; k < 3; ++k) out.insert(std::minmax(t[k], t[(k + 1) % 3]));
  return out;
}

TEST(TerrainTriangles, RefusesUnsoundTerrainsWithTheirSentence) {
  const std::vector<std::array<double, 3>> square{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  auto near = square;
  near.push_back({5, 5.000005, 0});
  Terrain blank_code = grid(square, {0, 1, 2, 3});
  blank_code.points[2].code = "P 3";
  Terrain long_code = grid(square, {0, 1, 2, 3});
  long_code.points[1].code = std::string(29, 'a');
  // The four added points have indices 4 to 7. The breaks 4-5 and 6-7 are the diagonals of the
  // inner square and cross at (5,5), where no point exists yet.
  auto inner = square;
  inner.insert(inner.end(), {{2, 2, 0}, {8, 8, 0}, {2, 8, 0}, {8, 2, 0}});
  // Points are named by position counted from 1, so the blank in index 2 is reported as point 3.
  // Of two points that nearly coincide, the later one is named.
  struct Case {
    const char* what;
    Terrain terrain;
    std::string text;
  } cases[] = {
      {"two points",
       grid({{0, 0, 0}, {1, 0, 0}}, {0, 1}),
       "Für das Gelände sind 3 bis 128 Punkte und bis zu 384 Bruchlinien möglich."},
      {"points 5e-6 apart",
       grid({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 0}, {5, 5.000005, 0}}, {0, 1, 2, 3}),
       "Punkt 6 ist ungültig oder mehrfach belegt."},
      {"blank in code", blank_code, "Punkt 3 ist ungültig oder mehrfach belegt."},
      {"29-byte code", long_code, "Punkt 2 ist ungültig oder mehrfach belegt."},
      {"boundary index", grid(square, {0, 1, 7}), "Ungültige Grundstücksgrenze."},
      {"no boundary", grid(square, {}), "Grundstück · Für eine Platte werden 3 bis 256 Eckpunkte benötigt."},
      {"break to itself", grid(square, {0, 1, 2, 3}, {{1, 1}}), "Ungültige Linienenden im Gelände."},
      {"break past points", grid(square, {0, 1, 2, 3}, {{1, 9}}), "Ungültige Linienenden im Gelände."},
      {"crossing breaks",
       grid(inner, {0, 1, 2, 3}, {{4, 5}, {6, 7}}),
       "Bruchlinie P7–P8 kreuzt eine Kante ohne gemeinsamen Höhenpunkt."},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.terrain), c.text) << c.what;
  // A self-crossing boundary is refused by the outline check with the boundary prefix.
  EXPECT_TRUE(failure(grid(square, {0, 2, 1, 3})).starts_with("Grundstück · "))
      << failure(grid(square, {0, 2, 1, 3}));
  // Break lines meeting in a point are fine.
  inner.push_back({5, 5, 0});
  EXPECT_EQ(failure(grid(inner, {0, 1, 2, 3}, {{4, 8}, {8, 5}, {6, 8}})), "ok");
}

TEST(TerrainTriangles, SplitsSmallPlotsAsExpected) {
  const std::vector<std::array<double, 3>> three{{0, 0, 1}, {4, 0, 2}, {0, 3, 3}};
  // The last two orders run clockwise. Whatever the direction and starting corner, the triangle
  // must come out counter-clockwise and begin with its lowest index.
  for (const auto& order : {std::vector<grundlage::json::usize>{0, 1, 2}, {2, 1, 0}, {1, 0, 2}}) {
    auto r = terrain_triangles(grid(three, order));
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(*r, (std::vector<Triangle>{{0, 1, 2}}));
  }
  // A rectangle: equal diagonals, the one through the lowest index wins.
  auto rect = terrain_triangles(grid({{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}}, {0, 1, 2, 3}));
  ASSERT_TRUE(rect);
  EXPECT_TRUE(edges_of(*rect).contains({0, 2}));
  // A kite: the shorter diagonal 1-3.
  auto kite = terrain_triangles(grid({{0, 0, 0}, {5, -1, 0}, {10, 0, 0}, {5, 1, 0}}, {0, 1, 2, 3}));
  ASSERT_TRUE(kite);
  EXPECT_EQ(kite->size(), 2u);
  EXPECT_TRUE(edges_of(*kite).contains({1, 3}));
  for (const auto& t : *kite) EXPECT_TRUE(t[0] < t[1] && t[0] < t[2]);
}

TEST(TerrainTriangles, CoversTheCourtyardAndSplitsItsBreakLine) {
  auto t = parse_terrain_csv(fixtures::hofwiese_text(), "Hofwiese.csv");
  ASSERT_TRUE(t) << t.error().text;
  auto tris = terrain_triangles(*t);
  ASSERT_TRUE(tris);
  double area = 0;
  for (const auto& tri : *tris) {
    const auto c = triangle_corners(*t, tri);
    // Half the cross product, positive for counter-clockwise triangles. Gaps, overlaps and wrongly
    // turned triangles would normally move the sum away from the plot's 480.
    area += ((c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0])) / 2;
  }
  EXPECT_NEAR(area, 480, 1e-9);
  EXPECT_EQ(tris->size(), 18u);  // 16 points, 12 on the boundary: 2·4 + 12 − 2
  const auto edges = edges_of(*tris);
  // The pairs follow two chains, 4-5-6-7 and 2-6-10-14, which meet at point 6. They are looked up
  // piece by piece because a line through intermediate points exists only as the short edges
  // between them.
  for (auto e : {std::pair<std::size_t, std::size_t>{4, 5}, {5, 6}, {6, 7}, {2, 6}, {6, 10}, {10, 14}})
    EXPECT_TRUE(edges.contains(e)) << e.first << "-" << e.second;
  // The sloped area exceeds the plan area; shading follows the mean height.
  EXPECT_GT(terrain_surface_area(*t, *tris), 480);
  EXPECT_EQ(shade_terrain_triangles(*t, *tris).size(), tris->size());
  EXPECT_EQ(t->points[5].code, "P06");
  EXPECT_EQ(t->points[5].z, 0.195);  // the raised row, written with three decimals
  EXPECT_NE(fixtures::hofwiese_text().find("P;P06;0;3;0.195\n"), std::string::npos);
}

TEST(TerrainTriangles, CourtyardExampleSiteHasItsVariantsOnThePlot) {
  const Site site = build_courtyard_terrain_examples();
  ASSERT_TRUE(site.land);
  EXPECT_EQ(site.land->source, "Hofwiese.csv");
  ASSERT_EQ(site.variants.size(), 3u);
  EXPECT_EQ(site.variants[2].name, "C · Pavillon");
  const auto plot = boundary_points(*site.land);
  // Each variant's rectangle is built from its corner p, with the width along x and the depth
  // along y, and must lie wholly within the boundary.
  for (const Variant& v : site.variants) {
    const std::vector<Pt> box{{v.p.x, v.p.y},
                              {v.p.x + v.width, v.p.y},
                              {v.p.x + v.width, v.p.y + v.depth},
                              {v.p.x, v.p.y + v.depth}};
    EXPECT_TRUE(polygon_inside_polygon(box, plot)) << v.name;
  }
}

TEST(TerrainQueries, HeightsPolygonsAndColours) {
  // The heights follow z = x + y, so the expected values can be read off: 5 at (5, 0) and 10 at
  // (5, 5).
  const Terrain t = grid({{0, 0, 0}, {10, 0, 10}, {10, 10, 20}, {0, 10, 10}}, {0, 1, 2, 3});
  const std::vector<Triangle> tris{{0, 1, 2}, {0, 2, 3}};
  EXPECT_DOUBLE_EQ(*terrain_height_at(t, tris, 5, 0), 5);   // on an edge
  EXPECT_DOUBLE_EQ(*terrain_height_at(t, tris, 5, 5), 10);  // on the shared edge, first triangle
  // Outside the triangles there is no height at all, and a millionth of a unit beyond the edge
  // already counts as outside.
  EXPECT_FALSE(terrain_height_at(t, tris, 5, -1e-6));       // just outside
  // The notch reaches down to (5,4). At x = 5 the plot therefore ends at y = 4, and (5,8) is
  // outside although it lies within the bounding box. Points on the outline count as inside.
  const std::vector<Pt> plot{{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}};  // notch at the top
  EXPECT_TRUE(point_in_polygon(10, 5 + 1e-9, plot));
  EXPECT_FALSE(point_in_polygon(5, 8, plot));
  EXPECT_FALSE(point_in_polygon(1, 1, {}));
  EXPECT_TRUE(polygon_inside_polygon({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, plot));   // touches a corner
  // All four corners of this box are inside the plot, but at y = 5 the notch is open from about x
  // = 4.17 to 5.83. Testing corners alone would accept it.
  EXPECT_FALSE(polygon_inside_polygon({{1, 5}, {9, 5}, {9, 6}, {1, 6}}, plot));  // crosses the notch
  EXPECT_TRUE(polygon_inside_polygon({{2, 1}, {8, 1}, {8, 4}, {2, 4}}, plot));   // touches the notch tip
  // The edge along x = 5 meets the outline exactly at the notch tip and goes on into the notch.
  // Touching the tip is allowed, passing through it is not.
  EXPECT_FALSE(polygon_inside_polygon({{5, 2}, {5, 8}, {4, 8}, {4, 2}}, plot));  // leaves through the tip
  // An empty polygon counts as inside, whereas no point is inside an empty plot.
  EXPECT_TRUE(polygon_inside_polygon({}, plot));
  // The figures agree with 8 colour steps per unit of height, cut towards zero and held at 15
  // upwards: 0.2 gives 1.6 and so 1, -0.2 gives -1, -1.5 gives -12, while 5 and 9 both end at 15.
  struct {
    double z;
    std::array<std::uint8_t, 3> rgb;
  } colours[] = {{0, {186, 207, 182}},
                 {5, {201, 222, 197}},
                 {9, {201, 222, 197}},
                 {-1.5, {174, 195, 170}},
                 {0.2, {187, 208, 183}},
                 {-0.2, {185, 206, 181}}};
  for (const auto& c : colours) {
    // All three corners share one height, so the mean that sets the colour is exactly the tabled
    // value.
    const Terrain flat = grid({{0, 0, c.z}, {1, 0, c.z}, {0, 1, c.z}}, {0, 1, 2});
    EXPECT_EQ(shade_terrain_triangles(flat, {{0, 1, 2}})[0].rgb, c.rgb) << c.z;
  }
}

}  // namespace
