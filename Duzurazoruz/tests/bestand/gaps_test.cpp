// Gaps in a scanned wall: a window with four measured edges, a door down to the floor, and what is no gap.
#include <gtest/gtest.h>

#include <cmath>

#include "Duzurazoruz/src/bestand/luecken/gaps.hpp"

namespace {
using namespace duzurazoruz::bestand;
using duzurazoruz::wolke::CloudPoint;

struct Hole {
  double t0, t1, h0, h1;
};

// A wall along x from 0 to `length`, points every 2 cm, without the holes.
std::vector<CloudPoint> wall_points(double length, double height, const std::vector<Hole>& holes) {
  std::vector<CloudPoint> points;
  std::uint64_t record = 0;
  for (int i = 0; i * 0.02 <= length + 1e-9; ++i)
    for (int j = 0; j * 0.02 <= height + 1e-9; ++j) {
      const double t = i * 0.02, h = j * 0.02;
      bool inside = false;
      for (const Hole& o : holes) inside = inside || (t > o.t0 && t < o.t1 && h > o.h0 && h < o.h1);
      ++record;
      if (!inside) points.push_back(CloudPoint{t, 0, h, record, 0, 0});
    }
  return points;
}

Wall wall(double length, double height) {
  Wall w;
  w.a = {0, 0};
  w.b = {length, 0};
  w.height = height;
  w.spacing = 0.02;
  return w;
}

std::vector<const CloudPoint*> refs(const std::vector<CloudPoint>& points) {
  std::vector<const CloudPoint*> r;
  for (const auto& p : points) r.push_back(&p);
  return r;
}

TEST(WallGaps, WindowAndDoor) {
  const auto points = wall_points(5, 2.6, {{3.2, 4.1, -1, 2.05}, {1.0, 2.2, 0.9, 2.1}});
  const auto gaps = find_wall_gaps(wall(5, 2.6), refs(points), 0);
  ASSERT_EQ(gaps.size(), 2u);
  const Opening& window = gaps[0];  // ordered by start
  EXPECT_NEAR(window.start, 1.0, 0.03);
  EXPECT_NEAR(window.end, 2.2, 0.03);
  EXPECT_NEAR(window.sill, 0.9, 0.03);
  EXPECT_NEAR(window.head, 2.1, 0.03);
  EXPECT_EQ(window.step, 0.02);
  for (int e = 0; e < 4; ++e) {
    ASSERT_TRUE(window.evidence[e]) << e;
    EXPECT_GT(window.support[e], 0u) << e;
  }
  EXPECT_NEAR(window.evidence[0]->xyz[0], 1.0, 0.03);  // a wall point beside the left edge
  const Opening& door = gaps[1];
  EXPECT_NEAR(door.start, 3.2, 0.03);
  EXPECT_NEAR(door.end, 4.1, 0.03);
  EXPECT_EQ(door.sill, 0.0);
  EXPECT_FALSE(door.evidence[2]);
  EXPECT_EQ(door.support[2], 0u);
  EXPECT_NEAR(door.head, 2.05, 0.03);
}

TEST(WallGaps, WhatIsNoGap) {
  // A low opening down to the floor is no door; one at the wall's end is where the wall stops.
  const auto low = wall_points(5, 2.6, {{1.0, 2.0, -1, 1.2}});
  EXPECT_TRUE(find_wall_gaps(wall(5, 2.6), refs(low), 0).empty());
  const auto end = wall_points(5, 2.6, {{4.5, 6, 0.9, 2.1}});
  EXPECT_TRUE(find_wall_gaps(wall(5, 2.6), refs(end), 0).empty());
  const auto narrow = wall_points(5, 2.6, {{1.0, 1.15, 0.9, 2.1}});
  EXPECT_TRUE(find_wall_gaps(wall(5, 2.6), refs(narrow), 0).empty());
  // Too short, too low, too few points.
  const auto window = wall_points(5, 2.6, {{1.0, 2.2, 0.9, 2.1}});
  EXPECT_TRUE(find_wall_gaps(wall(0.49, 2.6), refs(window), 0).empty());
  EXPECT_TRUE(find_wall_gaps(wall(5, 0.69), refs(window), 0).empty());
  const auto all = refs(window);
  const std::vector<const CloudPoint*> few(all.begin(), all.begin() + 159);
  EXPECT_TRUE(find_wall_gaps(wall(5, 2.6), few, 0).empty());
  // The floor level shifts the heights.
  auto raised = window;
  for (auto& p : raised) p.z += 3;
  const auto gaps = find_wall_gaps(wall(5, 2.6), refs(raised), 3);
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_NEAR(gaps[0].sill, 0.9, 0.03);
}

}  // namespace
