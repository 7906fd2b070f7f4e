// Body geometry: the basement's inner outline, the gable plane, plan triangles with cut-outs and the ridge
// split, closed meshes whose volume matches the outline, section pieces and ridge lines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;
using fixtures::message;

Body body(BodyKind kind, std::vector<Pt> ring) {
  Body b;
  b.id = "K-1";
  b.label = "Test";
  b.kind = kind;
  b.ring = std::move(ring);
  b.depth = 0.24;
  b.pitch = 45;
  b.ridge = 0.5;
  b.clear = 2.6;
  b.wall = 0.24;
  return b;
}

double plan_area(const std::vector<PlanTriangle>& tris) {
  double a = 0;
  for (const auto& t : tris) a += ((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x)) / 2;
  return a;
}

// Signed volume by the divergence theorem; a closed, consistently oriented mesh gives its true volume.
double volume(const std::vector<BodyTriangle>& tris) {
  double v = 0;
  for (const auto& t : tris) {
    const auto& [a, b, c] = t.corners;
    v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6;
  }
  return v;
}

// Cut-outs and the ridge leave T-junctions, so closedness is tested geometrically: the enclosed volume of a
// watertight surface does not depend on the origin of the divergence sum, that of an open one does.
bool closed(const std::vector<BodyTriangle>& tris) {
  std::vector<BodyTriangle> moved = tris;
  for (auto& t : moved)
    for (auto& c : t.corners) c = {c.x + 37.0, c.y - 11.0, c.z + 5.0};
  const double v = volume(tris), w = volume(moved);
  return std::abs(v - w) <= 1e-9 * std::max(1.0, std::abs(v));
}

TEST(BasementInnerOutline, SquareBothWaysAndFailures) {
  for (bool ccw : {true, false}) {
    Body b = body(BodyKind::basement, {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
    if (!ccw) std::reverse(b.ring.begin(), b.ring.end());
    auto inner = basement_inner_outline(b);
    ASSERT_TRUE(inner);
    for (std::size_t i = 0; i < 4; ++i) {
      const Pt o = b.ring[i], q = (*inner)[i];
      EXPECT_NEAR(q.x, o.x == 0 ? 0.24 : 7.76, 1e-12);
      EXPECT_NEAR(q.y, o.y == 0 ? 0.24 : 7.76, 1e-12);
    }
  }
  const double t = std::tan(0.5 * M_PI / 180);
  Body spike = body(BodyKind::basement, {{0, 0}, {10, 0}, {0, 10 * t}});
  EXPECT_EQ(message(basement_inner_outline(spike)), "Die Kellerecke ist zu spitz.");
  Body corridor = body(BodyKind::basement, {{0, 0}, {20, 0}, {20, 3}, {0, 3}});
  corridor.wall = 1.5;
  EXPECT_EQ(message(basement_inner_outline(corridor)), "Für diese Wandstärke ist die Kellerkontur zu eng.");
}

TEST(RoofPlane, RidgeAndEaves) {
  Body roof = body(BodyKind::roof, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  RoofPlane p = roof_plane(roof);
  EXPECT_NEAR(p.r, 5, 1e-12);
  EXPECT_NEAR(p.height(0, {3, 5}), 5, 1e-12);
  EXPECT_NEAR(p.height(0, {3, 0}), 0, 1e-12);
  EXPECT_NEAR(p.height(0, {3, 10}), 0, 1e-12);
  EXPECT_NEAR(vertical_thickness(roof), 0.24 * std::sqrt(2.0), 1e-12);
  roof.ridge = 0.25;
  p = roof_plane(roof);
  EXPECT_NEAR(p.r, 2.5, 1e-12);
  EXPECT_NEAR(p.rise, 7.5, 1e-12);
  EXPECT_NEAR(p.height(1, {3, 10}), 1, 1e-12);
  EXPECT_NEAR(p.height(1, {3, 0}), 6, 1e-12);
  roof.angle = 90;  // d = −x: the fraction counts from the largest x
  auto lines = roof_ridge_lines(roof);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].a.x, 15, 1e-9);
  EXPECT_NEAR(lines[0].b.x, 15, 1e-9);
  EXPECT_NEAR(std::abs(lines[0].a.y - lines[0].b.y), 10, 1e-9);
}

TEST(BodyPlanTriangles, CutsAndRidgeSplit) {
  Body roof = body(BodyKind::roof, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  roof.cuts = {Cut{"C-1", {4, 4}, {6, 7}}};
  auto tris = body_plan_triangles(roof);
  EXPECT_NEAR(plan_area(tris), 200 - 6, 1e-9);
  RoofPlane p = roof_plane(roof);
  for (const auto& t : tris) {
    // No triangle straddles the ridge.
    const double e[] = {p.across(t.a), p.across(t.b), p.across(t.c)};
    EXPECT_FALSE(*std::min_element(e, e + 3) < -1e-9 && *std::max_element(e, e + 3) > 1e-9);
  }
  auto lines = roof_ridge_lines(roof);
  ASSERT_EQ(lines.size(), 2u);  // the cut at x 4 … 6 interrupts the ridge at y = 5
  EXPECT_NEAR(std::min(lines[0].a.x, lines[0].b.x), 0, 1e-9);
  EXPECT_NEAR(std::max(lines[0].a.x, lines[0].b.x), 4, 1e-9);
  EXPECT_NEAR(std::min(lines[1].a.x, lines[1].b.x), 6, 1e-9);
  EXPECT_TRUE(body_plan_triangles(body(BodyKind::slab, {{0, 0}, {1, 0}})).empty());
  EXPECT_TRUE(body_triangles(body(BodyKind::slab, {}), 0).empty());
}

TEST(BodyTriangles, ClosedMeshesOnRandomOutlines) {
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> jitter(0.6, 1.0);
  int checked = 0;
  for (int round = 0; round < 200; ++round) {
    // A star-shaped outline around the origin with up to three cut-outs near the middle.
    const int n = 3 + int(rng() % 30);
    std::vector<Pt> ring;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n, r = 10 * jitter(rng);
      ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    if (round % 2) std::reverse(ring.begin(), ring.end());
    Body b = body(round % 3 == 0 ? BodyKind::roof : BodyKind::slab, ring);
    b.angle = double(rng() % 180);
    b.pitch = 20 + double(rng() % 40);
    const int cuts = int(rng() % 4);
    for (int c = 0; c < cuts; ++c) {
      const double x = -2.4 + 1.6 * c;
      b.cuts.push_back(Cut{"C-" + std::to_string(c), {x, -0.5}, {x + 1.0, 0.7}});
    }
    double area = std::abs(platte::polygon_signed_area(ring)) - 1.2 * cuts;
    auto plan = body_plan_triangles(b);
    ASSERT_NEAR(plan_area(plan), area, 1e-9 * area) << round;
    auto mesh = body_triangles(b, 1.5);
    EXPECT_TRUE(closed(mesh)) << round;
    // A prism over the plan, vertical thickness t, whatever the top surface.
    EXPECT_NEAR(volume(mesh), area * vertical_thickness(b), 1e-9 * area) << round;
    ++checked;
  }
  EXPECT_EQ(checked, 200);
}

TEST(BodyTriangles, BasementWalls) {
  Body b = body(BodyKind::basement, {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
  // The walls stand open on the slab's top face; at base 0 that open bottom adds nothing to the sum.
  auto mesh = body_triangles(b, 0);
  const double wall_area = 64 - 7.52 * 7.52;
  EXPECT_NEAR(volume(mesh), 64 * 0.24 + wall_area * 2.6, 1e-9);
}

TEST(BodySection, SlabPiecesWallsAndMisses) {
  Body b = body(BodyKind::basement, {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
  b.cuts = {Cut{"C-1", {1.2, 3.8}, {2.2, 5.1}}};
  auto pieces = body_section(b, -3, {-1, 4}, {9, 4});
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_FALSE(pieces[0].wall);
  EXPECT_NEAR(pieces[0].from, 1, 1e-9);
  EXPECT_NEAR(pieces[0].to, 2.2, 1e-9);
  EXPECT_NEAR(pieces[1].from, 3.2, 1e-9);
  EXPECT_NEAR(pieces[1].to, 9, 1e-9);
  EXPECT_DOUBLE_EQ(pieces[1].thickness, 0.24);
  EXPECT_TRUE(pieces[2].wall);
  EXPECT_NEAR(pieces[2].to - pieces[2].from, 0.24, 1e-9);
  EXPECT_DOUBLE_EQ(pieces[2].top_from, -3 + 2.6);
  EXPECT_DOUBLE_EQ(pieces[3].thickness, 2.6);
  EXPECT_TRUE(body_section(b, 0, {-1, -1}, {9, -1}).empty());
  EXPECT_TRUE(body_section(b, 0, {1, 1}, {1, 1}).empty());
  Body roof = body(BodyKind::roof, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  auto across = body_section(roof, 0, {5, -1}, {5, 11});
  ASSERT_EQ(across.size(), 2u);  // split at the ridge
  EXPECT_NEAR(across[0].to, 6, 1e-9);
  EXPECT_NEAR(across[0].top_to, 5, 1e-9);
  EXPECT_NEAR(across[1].top_to, 0, 1e-9);
}

}  // namespace
