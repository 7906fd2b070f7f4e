/*
 * Checks how outlines are cut into triangles, tested for inside points and given label positions.
 * The first two tests compare with values worked out by hand for squares, a large circle, an L and
 * a plain room. The last one samples concave outlines on a grid, writes outlines, points and
 * labels to a JSON file and lets a Python process with Shapely judge them. Its answers come back
 * over a pipe in the same order as the outlines, so results are matched by index alone.
 */
#include "ortval-study/src/ui/building/polygon.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Grundlage/json/value.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::ui {
namespace {

namespace json = grundlage::json;

// Sums half the absolute cross product of each triangle, so the winding does not matter. The
// triangle (0,0), (1,0), (1,1) gives |1·1 − 1·0| / 2 = 0.5. Overlapping triangles count twice,
// which pushes the sum above the outline's area.
double area(const std::vector<std::array<ImVec2, 3>>& triangles) {
  double a = 0;
  for (const auto& t : triangles)
    a += std::abs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2.0;
  return a;
}

// Only the contour is set; without wall axes the label point has to come from the contour.
records::Zone zone(std::vector<records::Pt> contour) {
  records::Zone z;
  z.contour = std::move(contour);
  return z;
}

TEST(PolygonFill, SquaresAndBounds) {
  const std::vector<ImVec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<ImVec2> reversed(square.rbegin(), square.rend());
  // Ear cutting leaves n − 2 triangles for n corners, here 4 − 2 = 2, in either winding.
  EXPECT_EQ(polygon_triangles(square).size(), 2u);
  EXPECT_EQ(polygon_triangles(reversed).size(), 2u);
  // A point in the middle of a side: either dropped or covered by a third ear; the square is filled.
  for (const std::vector<ImVec2>& five : {std::vector<ImVec2>{{0.5f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
                                          std::vector<ImVec2>{{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}})
    EXPECT_NEAR(area(polygon_triangles(five)), 1.0, 1e-6);
  EXPECT_TRUE(polygon_triangles(std::vector<ImVec2>{{0, 0}, {1, 0}}).empty());
  std::vector<ImVec2> many;
  // 1501 corners are one more than the fill accepts, and the answer is no triangles rather than a
  // partial fill. With the last corner dropped the polygon is still convex and yields 1500 − 2 =
  // 1498.
  for (int i = 0; i < 1501; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / 1501;
    many.push_back({100 * std::cos(a), 100 * std::sin(a)});
  }
  EXPECT_TRUE(polygon_triangles(many).empty());
  many.pop_back();
  EXPECT_EQ(polygon_triangles(many).size(), 1498u);
}

TEST(PolygonOutline, EdgesLabelsAndSpots) {
  const std::vector<records::Pt> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  EXPECT_FALSE(point_in_outline(std::span<const records::Pt>(), 0, 0));
  EXPECT_TRUE(point_in_outline(square, 0, 1));   // on the left edge
  EXPECT_FALSE(point_in_outline(square, 2, 1));  // on the right edge
  EXPECT_FALSE(point_in_outline(std::vector<records::Pt>{{1, 1}}, 1, 1));

  // An L whose box centre lies outside: the first inside point of the grid, x outer, y inner.
  const records::Zone l = zone({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}});
  // The box centre (2, 2) lies in the notch of the L, whose arms are only 1 wide, so the centre
  // cannot serve as the label point.
  const records::Pt p = label_point(l);
  EXPECT_DOUBLE_EQ(p.x, 0.25);
  EXPECT_DOUBLE_EQ(p.y, 0.25);
  // Wall axes win over the contour once they are an outline.
  records::Zone both = l;
  both.axes = {{10, 10}, {12, 10}, {12, 12}};
  // Comparing the data pointers shows which of the two lists was taken, without a copy. Three axis
  // points count as an outline, two do not.
  EXPECT_EQ(zone_outline(both).data(), both.axes.data());
  both.axes.pop_back();
  EXPECT_EQ(zone_outline(both).data(), both.contour.data());

  const std::vector<ImVec2> room{{10, 10}, {130, 10}, {130, 70}, {10, 70}};
  // The room is 120 by 60, so the best spot is its centre (70, 40), and the score 30 is the
  // distance from there to the upper and lower sides.
  const auto [spot, score] = find_label_spot(room, {10, 10}, {130, 70}, {0, 0});
  EXPECT_FLOAT_EQ(spot.x, 70);
  EXPECT_FLOAT_EQ(spot.y, 40);
  EXPECT_FLOAT_EQ(score, 30);
}

// Shapely judges the inside test, the label points and the filled area of a few concave outlines.
TEST(PolygonOracle, AgreesWithShapely) {
  const std::vector<std::vector<records::Pt>> outlines{
      {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}},
      {{0, 0}, {6, 0}, {6, 5}, {4, 5}, {4, 2}, {2, 2}, {2, 5}, {0, 5}},
      {{3, 0}, {3.8, 2.2}, {6, 2.2}, {4.2, 3.6}, {5, 6}, {3, 4.6}, {1, 6}, {1.8, 3.6}, {0, 2.2}, {2.2, 2.2}},
      {{0, 0}, {5, 1}, {2, 2}, {5, 3}, {0, 4}, {1, 2}},
  };
  json::Array cases;
  std::vector<std::vector<bool>> inside;
  std::vector<double> areas;
  std::vector<records::Pt> labels;
  for (const auto& o : outlines) {
    json::Array poly, points;
    for (const records::Pt& p : o) poly.push_back(json::Array{p.x, p.y});
    std::vector<bool> in;
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 40; ++j) {
        // The samples run from about −0.44 to 6.39 in steps of 0.175, beyond the outlines on both
        // sides. The shifts 0.37 and 0.61 keep them off the upright and level edges, where the two
        // sides would disagree: point_in_outline counts a left edge as inside, Shapely's contains
        // counts no boundary point.
        const double x = -0.5 + 7.0 * (i + 0.37) / 40, y = -0.5 + 7.0 * (j + 0.61) / 40;
        points.push_back(json::Array{x, y});
        in.push_back(point_in_outline(o, x, y));
      }
    std::vector<ImVec2> screen;
    for (const records::Pt& p : o) screen.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    areas.push_back(area(polygon_triangles(screen)));
    labels.push_back(label_point(zone(o)));
    json::Object c;
    c["polygon"] = std::move(poly);
    c["points"] = std::move(points);
    c["label"] = json::Array{labels.back().x, labels.back().y};
    cases.emplace_back(std::move(c));
    inside.push_back(std::move(in));
  }
  const std::string path = testing::temp_path("outlines.json");
  // The unnamed stream closes at the end of this statement, so the file is complete before Python
  // opens it.
  std::ofstream(path) << json::write(json::Value(std::move(cases)));
  std::string out;
  if (FILE* f =
          ::popen(("/usr/bin/python3 -c 'import json,sys\n"
                   "from shapely.geometry import Polygon, Point\n"
                   "r=[]\n"
                   "for c in json.load(open(sys.argv[1])):\n"
                   "  g=Polygon(c[\"polygon\"])\n"
                   "  r.append({\"inside\":[g.contains(Point(p)) for p in c[\"points\"]],\"area\":g.area,"
                   "\"label\":g.contains(Point(c[\"label\"]))})\n"
                   "print(json.dumps(r))' " +
                   path)
                      .c_str(),
                  "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
  }
  // If Python or Shapely cannot run, nothing usable arrives on the pipe and the test stops here
  // instead of comparing.
  auto oracle = json::parse_value(out);
  ASSERT_TRUE(oracle) << out;
  const json::Array& results = *oracle->get<json::Array>();
  ASSERT_EQ(results.size(), outlines.size());
  for (std::size_t k = 0; k < outlines.size(); ++k) {
    const json::Object& r = *results[k].get<json::Object>();
    const json::Array& expected = *r.at("inside").get<json::Array>();
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(inside[k][i], *expected[i].get<bool>()) << "outline " << k << " point " << i;
    // The corners were narrowed to float for the triangles, hence the wider tolerance than for the
    // unit square.
    EXPECT_NEAR(areas[k], *r.at("area").get<double>(), 1e-4) << "outline " << k;
    EXPECT_TRUE(*r.at("label").get<bool>()) << "outline " << k;
  }
}

}  // namespace
}  // namespace studie::ui
