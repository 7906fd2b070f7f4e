// Walls joined at their junctions into open runs and closed room contours, and the simple-contour rule.
#include <gtest/gtest.h>

#include "Duzurazoruz/src/bestand/kontur/chains.hpp"

namespace {
using namespace duzurazoruz::bestand;

// A vertical wall from a to b, 2.5 m high; its normal is the line's left side.
Wall wall(Vec2 a, Vec2 b, double low = 0, double high = 2.5) {
  Wall w;
  w.a = a;
  w.b = b;
  const double dx = b[0] - a[0], dy = b[1] - a[1], l = std::hypot(dx, dy);
  w.plane.normal = {-dy / l, dx / l, 0};
  w.height = high - low;
  w.spacing = 0.04;  // reach up to 12 cm
  w.low = low;
  w.high = high;
  w.ends[0].row = 1;
  w.ends[1].row = 2;
  return w;
}

double signed_area(const WallChain& c) {
  double area = 0;
  for (std::size_t k = 1; k + 1 < c.walls.size(); ++k) {
    const Vec2 p{c.walls[k].a[0] - c.walls[0].a[0], c.walls[k].a[1] - c.walls[0].a[1]};
    const Vec2 q{c.walls[k + 1].a[0] - c.walls[0].a[0], c.walls[k + 1].a[1] - c.walls[0].a[1]};
    area += p[0] * q[1] - p[1] * q[0];
  }
  return area / 2;
}

TEST(WallChains, RectangleClosesCounterClockwiseInputBecomesNegative) {
  // Each wall 5 cm short of the corners, listed counter-clockwise.
  const std::vector<Wall> walls = {wall({0.05, 0}, {3.95, 0}),
                                   wall({4, 0.05}, {4, 2.95}),
                                   wall({3.95, 3}, {0.05, 3}),
                                   wall({0, 2.95}, {0, 0.05})};
  auto chains = build_wall_chains(walls);
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_TRUE(chains[0].closed);
  ASSERT_EQ(chains[0].walls.size(), 4u);
  EXPECT_LT(signed_area(chains[0]), 0);
  EXPECT_NEAR(signed_area(chains[0]), -12, 1e-9);
  for (const Wall& w : chains[0].walls) {
    for (double c : w.a)
      EXPECT_TRUE(std::fabs(c) < 1e-9 || std::fabs(c - 3) < 1e-9 || std::fabs(c - 4) < 1e-9);
    EXPECT_EQ(w.ends[0].row, 2u);  // every wall turned round: its witnesses swap too
  }
}

TEST(WallChains, JunctionRules) {
  // A right angle with a 10 cm gap: one open chain of two walls meeting at the lines' intersection.
  auto corner = build_wall_chains({wall({0.1, 0}, {3, 0}), wall({0, 0.1}, {0, 3})});
  ASSERT_EQ(corner.size(), 1u);
  EXPECT_FALSE(corner[0].closed);
  ASSERT_EQ(corner[0].walls.size(), 2u);
  EXPECT_EQ(corner[0].walls[0].b, (Vec2{0, 0}));
  EXPECT_EQ(corner[0].walls[1].a, (Vec2{0, 0}));
  // Nearly parallel walls never join; a single free wall forms no chain.
  EXPECT_TRUE(build_wall_chains({wall({0, 0}, {3, 0}), wall({3.05, 0}, {6, 0.1})}).empty());
  EXPECT_TRUE(build_wall_chains({wall({0, 0}, {3, 0})}).empty());
  // An end farther from the intersection than 32 % of its wall's length (and its tolerance).
  EXPECT_TRUE(build_wall_chains({wall({0.2, 0}, {0.5, 0}), wall({0, 0.1}, {0, 3})}).empty());
  // A wall on top of another: less than 25 cm shared height.
  EXPECT_TRUE(build_wall_chains({wall({0.1, 0}, {3, 0}, 0, 2.5), wall({0, 0.1}, {0, 3}, 2.3, 4)}).empty());
  // A tiny closed triangle is dropped.
  EXPECT_TRUE(
      build_wall_chains(
          {wall({0.02, 0}, {0.48, 0}), wall({0.49, 0.02}, {0.26, 0.4}), wall({0.24, 0.4}, {0.01, 0.02})})
          .empty());
}

TEST(SimpleContour, EdgesAndCrossings) {
  EXPECT_TRUE(is_simple_contour({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_FALSE(is_simple_contour({{0, 0}, {1, 1}, {1, 0}, {0, 1}}));  // a bow tie
  EXPECT_FALSE(is_simple_contour({{0, 0}, {0.034, 0}, {0.034, 1}, {0, 1}}));
  EXPECT_TRUE(is_simple_contour({{0, 0}, {0.036, 0}, {0.036, 1}, {0, 1}}));
  EXPECT_FALSE(is_simple_contour({{0, 0}, {1, 0}}));
  EXPECT_FALSE(is_simple_contour({{0, 0}, {1, 0}, {std::nan(""), 1}}));
}

}  // namespace
