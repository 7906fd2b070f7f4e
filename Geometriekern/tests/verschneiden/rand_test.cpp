#include "Geometriekern/src/verschneiden/rand.hpp"

#include <gtest/gtest.h>

#include "Geometriekern/tests/verschneiden/solid_fixtures.hpp"

namespace geometriekern::verschneiden {
namespace {

using testing::box_faces;
using B = BodyErrorCode;
constexpr double kEps = 1e-10, kW = 4 * kEps;

BodyResult<Solid> evaluate(const std::vector<Face>& faces, Point3 origin = {}) {
  SolidBudget budget;
  return evaluate_boundary(faces, origin, kEps, budget);
}

TEST(SolidRecords, SourceOrderAndCentroid) {
  const Source target_top{false, {SurfaceKind::Top, 0, 0}}, tool_bottom{true, {SurfaceKind::Bottom, 0, 0}};
  EXPECT_LT(target_top, tool_bottom);
  EXPECT_LT((Source{false, {SurfaceKind::Bottom, 0, 0}}), target_top);
  EXPECT_LT(target_top, testing::edge_source(0));
  EXPECT_LT((Source{false, {SurfaceKind::Edge, 0, 9}}), (Source{false, {SurfaceKind::Edge, 1, 0}}));
  EXPECT_LT(testing::edge_source(3), testing::edge_source(4));
  const Point3 one[] = {{1, 2, 3}};
  EXPECT_EQ(polygon_centroid(one), (Point3{1, 2, 3}));
  const Point3 square[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  EXPECT_EQ(polygon_centroid(square), (Point3{1, 1, 0}));
}

TEST(EvaluateBoundary, EmptyInputIsTheEmptySolid) {
  auto s = evaluate({});
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, Solid{});
  EXPECT_TRUE(is_closed(*s));
}

TEST(EvaluateBoundary, UnitCube) {
  const Point3 origin{1000, -20, 5};
  auto s = evaluate(box_faces({0, 0, 0}, {1, 1, 1}), origin);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->points.size(), 14u);
  EXPECT_EQ(s->faces.size(), 24u);
  EXPECT_DOUBLE_EQ(s->volume, 1);
  EXPECT_DOUBLE_EQ(s->area, 6);
  EXPECT_EQ(s->shells, 1u);
  ASSERT_EQ(s->edges.size(), 12u);
  for (const Segment& e : s->edges) {
    EXPECT_EQ(e.key.piece, 0u);
    EXPECT_LT(e.key.pair[0], e.key.pair[1]);
    EXPECT_DOUBLE_EQ(norm(e.end - e.start), 1);
    EXPECT_GE(e.start.x, origin.x);
  }
  EXPECT_TRUE(is_closed(*s));
}

TEST(EvaluateBoundary, SplitTopIsStitchedWithTJunctions) {
  std::vector<Face> faces = box_faces({0, 0, 0}, {1, 1, 1});
  const Face top = faces[1];
  faces[1].polygon = {{0, 0, 1}, {0.4, 0, 1}, {0.4, 1, 1}, {0, 1, 1}};
  faces.push_back({top.source, top.point, top.normal, {{0.4, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.4, 1, 1}}});
  auto s = evaluate(faces);
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->volume, 1);
  EXPECT_EQ(s->edges.size(), 12u) << "the split line is no crease";
  EXPECT_EQ(s->shells, 1u);

  // Moved off the side faces' top edges, the split corners leave half-edges unmatched.
  faces[1].polygon[1].z = faces[1].polygon[2].z = 1 + 2 * kW;
  faces.back().polygon[0].z = faces.back().polygon[3].z = 1 + 2 * kW;
  EXPECT_EQ(evaluate(faces).error().code, B::NotJoined);
}

TEST(EvaluateBoundary, ASliverThinnerThanTheWeldRadiusFoldsAway) {
  // The top split into a sliver along its front edge and the rest; the sliver's tip lies half a weld
  // radius off that edge, so the T-junction repair folds the sliver onto itself.
  std::vector<Face> faces = box_faces({0, 0, 0}, {1, 1, 1});
  const Face top = faces[1];
  const Point3 tip{0.5, 0.5 * kW, 1};
  faces[1].polygon = {{0, 0, 1}, tip, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  faces.push_back({top.source, top.point, top.normal, {{0, 0, 1}, {1, 0, 1}, tip}});
  auto s = evaluate(faces);
  ASSERT_TRUE(s) << int(s.error().code);
  EXPECT_NEAR(s->volume, 1, 1e-9);
  EXPECT_EQ(s->shells, 1u);
  EXPECT_TRUE(is_closed(*s));
  for (const Facet& f : s->faces) {
    const auto c = facet_corners(*s, f);
    EXPECT_GT(norm(cross(c[1] - c[0], c[2] - c[0])), 1e-3) << "no facet left of the sliver";
  }
}

TEST(EvaluateBoundary, WeldingKeepsTheFirstCorner) {
  std::vector<Face> faces = box_faces({0, 0, 0}, {1, 1, 1});
  faces[3].polygon[0].x += 0.5 * kW;  // welds to the cube corner (1, 0, 0)
  auto s = evaluate(faces);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->points.size(), 14u);
  for (const Point3& p : s->points) EXPECT_TRUE(p.x == 0 || p.x == 0.5 || p.x == 1) << p.x;
  // A face whose corners weld into fewer than three is degenerate.
  std::vector<Face> sliver = faces;
  sliver.push_back({testing::edge_source(7), {}, {0, 0, 1}, {{0, 0, 0}, {0.5 * kW, 0, 0}, {0, 0.5 * kW, 0}}});
  EXPECT_EQ(evaluate(sliver).error().code, B::Degenerate);
  // 1.5 w apart the corners stay apart and the cube no longer closes.
  faces[3].polygon[0].x = 1 + 1.5 * kW;
  EXPECT_FALSE(evaluate(faces));
}

TEST(EvaluateBoundary, TouchingOperandsAndMismatchedEdges) {
  std::vector<Face> two = box_faces({0, 0, 0}, {1, 1, 1});
  const auto tool = box_faces({1, 1, 0}, {2, 2, 1}, true);
  two.insert(two.end(), tool.begin(), tool.end());
  auto s = evaluate(two);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->shells, 2u);
  EXPECT_DOUBLE_EQ(s->volume, 2);
  EXPECT_EQ(s->points.size(), 28u) << "no node shared along the touching edge";

  std::vector<Face> same = box_faces({0, 0, 0}, {1, 1, 1});
  const auto again = box_faces({1, 1, 0}, {2, 2, 1});
  same.insert(same.end(), again.begin(), again.end());
  EXPECT_EQ(evaluate(same).error().code, B::NotJoined) << "four half-edges of one operand";

  std::vector<Face> flipped = box_faces({0, 0, 0}, {1, 1, 1});
  std::reverse(flipped[4].polygon.begin(), flipped[4].polygon.end());
  EXPECT_EQ(evaluate(flipped).error().code, B::NotJoined);

  std::vector<Face> open = box_faces({0, 0, 0}, {1, 1, 1});
  open.pop_back();
  EXPECT_EQ(evaluate(open).error().code, B::NotJoined);
}

TEST(EvaluateBoundary, CreaseWithAGapHasTwoPieces) {
  // An L-shaped block: the side y = 0 of [0,3]x[0,1]x[0,1] with a notch [1,2]x[0,0.5]x[0,1] cut away is
  // one plane split in two by the notch; its crease with the top runs in two collinear pieces.
  const Source bottom{false, {SurfaceKind::Bottom, 0, 0}}, top{false, {SurfaceKind::Top, 0, 0}};
  const Source front = testing::edge_source(0), notch = testing::edge_source(9);
  auto quad = [](Source s, Point3 n, Point3 a, Point3 b, Point3 c, Point3 d) {
    return Face{s, a, n, {a, b, c, d}};
  };
  std::vector<Face> f;
  const Point3 down{0, 0, -1}, up{0, 0, 1};
  // Bottom and top as convex pieces: [0,1]x[0,1], [1,2]x[0.5,1], [2,3]x[0,1].
  for (const auto& [x0, x1, y0] : {std::tuple{0.0, 1.0, 0.0}, {1.0, 2.0, 0.5}, {2.0, 3.0, 0.0}}) {
    f.push_back(quad(bottom, down, {x0, y0, 0}, {x0, 1, 0}, {x1, 1, 0}, {x1, y0, 0}));
    f.push_back(quad(top, up, {x0, y0, 1}, {x1, y0, 1}, {x1, 1, 1}, {x0, 1, 1}));
  }
  f.push_back(quad(front, {0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}));
  f.push_back(quad(front, {0, -1, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 1}, {2, 0, 1}));
  f.push_back(quad(notch, {1, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 0.5, 1}, {1, 0, 1}));
  f.push_back(quad(testing::edge_source(10), {0, -1, 0}, {1, 0.5, 0}, {2, 0.5, 0}, {2, 0.5, 1}, {1, 0.5, 1}));
  f.push_back(quad(testing::edge_source(11), {-1, 0, 0}, {2, 0.5, 0}, {2, 0, 0}, {2, 0, 1}, {2, 0.5, 1}));
  f.push_back(quad(testing::edge_source(1), {1, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 1}));
  f.push_back(quad(testing::edge_source(2), {0, 1, 0}, {3, 1, 0}, {0, 1, 0}, {0, 1, 1}, {3, 1, 1}));
  f.push_back(quad(testing::edge_source(3), {-1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}));
  auto s = evaluate(f);
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->volume, 2.5);
  std::vector<Segment> front_top;
  for (const Segment& e : s->edges)
    if (e.key.pair[0] == top && e.key.pair[1] == front) front_top.push_back(e);
  ASSERT_EQ(front_top.size(), 2u);
  EXPECT_EQ(front_top[0].key.piece, 0u);
  EXPECT_EQ(front_top[1].key.piece, 1u);
  const Point3 dir = front_top[0].end - front_top[0].start;
  EXPECT_LT(dot(front_top[0].start, dir), dot(front_top[1].start, dir));
}

TEST(EvaluateBoundary, SizeAndBudgetLimits) {
  // 20,000 quadrilaterals: exactly 80,000 corners pass the size check (and then fail to close).
  const std::vector<Face> cube = box_faces({0, 0, 0}, {1, 1, 1});
  std::vector<Face> many;
  for (int i = 0; i < 20'000; ++i) many.push_back(cube[2 + i % 4]);
  EXPECT_EQ(evaluate(many).error().code, B::NotJoined);
  many.back().polygon.push_back(many.back().polygon.front());
  EXPECT_EQ(evaluate(many).error().code, B::TooComplex);
  // The T-junction search charges its candidates to the caller's budget.
  SolidBudget small{5};
  EXPECT_EQ(evaluate_boundary(cube, {}, kEps, small).error().code, B::TooComplex);
  SolidBudget enough;
  ASSERT_TRUE(evaluate_boundary(cube, {}, kEps, enough));
  EXPECT_LT(enough.remaining, SolidBudget{}.remaining);
}

TEST(IsClosed, DirectedEdges) {
  Solid s;
  s.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const Source src{};
  s.faces = {{src, {0, 2, 1}}, {src, {0, 1, 3}}, {src, {1, 2, 3}}, {src, {0, 3, 2}}};
  EXPECT_TRUE(is_closed(s));
  Solid repeated = s;
  repeated.faces.push_back(s.faces[0]);
  Solid outside = s;
  outside.faces[0].nodes[0] = 4;
  Solid open = s;
  open.faces.pop_back();
  for (const Solid* bad : {&repeated, &outside, &open}) EXPECT_FALSE(is_closed(*bad));
}

}  // namespace
}  // namespace geometriekern::verschneiden
