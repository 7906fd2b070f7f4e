// As-built rooms derived from the synthetic example scans through the whole chain (surface search, walls,
// junctions, gaps), against the outlines and openings the scans were generated from.
#include <gtest/gtest.h>

#include <cmath>

#include "Duzurazoruz/src/bestand/kontur/as_built.hpp"
#include "Duzurazoruz/src/bestand/kontur/spans.hpp"
#include "Duzurazoruz/src/optik/beispiel/beispielscans.hpp"

namespace {
using namespace duzurazoruz;
using namespace duzurazoruz::bestand;

double distance(const Vec2& a, const Vec2& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

RoomContours derive(const std::vector<wolke::CloudPoint>& points) {
  auto surfaces = flaechen::find_measuring_surfaces(points, 0.008, 24, nullptr);
  EXPECT_TRUE(surfaces) << surfaces.error().text;
  auto rooms = derive_scan_contour(points, surfaces.value_or(std::vector<flaechen::SurfaceProof>{}), {});
  EXPECT_TRUE(rooms) << rooms.error().text;
  return rooms.value_or(RoomContours{});
}

// An opening as generated: along the outline's side from `from` to `to`, in height above the floor.
struct Gap {
  Vec2 from, to;
  double start, end, sill, head;
};

// The found gap of the wall lying on from → to, its positions counted from `from`.
void expect_gap(const Room& room, const Gap& want) {
  for (const Wall& w : room.walls) {
    const bool same = distance(w.a, want.from) < 0.01 && distance(w.b, want.to) < 0.01;
    const bool turned = distance(w.b, want.from) < 0.01 && distance(w.a, want.to) < 0.01;
    if (!same && !turned) continue;
    ASSERT_EQ(w.gaps.size(), 1u) << want.start;
    const Opening& g = w.gaps[0];
    const double length = span_length_2d(w);
    const double start = same ? g.start : length - g.end, end = same ? g.end : length - g.start;
    // Within about half the lattice spacing of the generated edge.
    EXPECT_NEAR(start, want.start, 0.03);
    EXPECT_NEAR(end, want.end, 0.03);
    EXPECT_NEAR(g.sill, want.sill, 0.03);
    EXPECT_NEAR(g.head, want.head, 0.03);
    return;
  }
  ADD_FAILURE() << "no wall from (" << want.from[0] << ", " << want.from[1] << ")";
}

TEST(ExampleRooms, ApartmentOutlinesAndOpenings) {
  const RoomContours found = derive(optik::make_apartment_scan());
  const std::vector<std::vector<Vec2>> outlines{{{0, 0},
                                                 {6.06, 0.2},
                                                 {6.28, 4.32},
                                                 {4.32, 4.28},
                                                 {4.32, 5.08},
                                                 {2.97, 5.08},
                                                 {2.97, 4.05},
                                                 {0.1, 3.97}},
                                                {{7.7, 0.45}, {11.3, 0.55}, {11.1, 3.8}, {7.54, 3.69}}};
  const double heights[] = {2.85, 2.55};
  ASSERT_EQ(found.rooms.size(), 2u);  // the larger first
  for (std::size_t r = 0; r < 2; ++r) {
    const Room& room = found.rooms[r];
    EXPECT_TRUE(room.closed);
    EXPECT_TRUE(room.base && room.ceiling);
    EXPECT_NEAR(room.floor, 0.13, 0.003);
    EXPECT_NEAR(room.height, heights[r], 0.005);
    ASSERT_EQ(room.walls.size(), outlines[r].size());
    for (const Vec2& corner : outlines[r]) {
      double nearest = 1e9;
      for (const Vec2& c : room_corner_points(room)) nearest = std::min(nearest, distance(c, corner));
      EXPECT_LT(nearest, 0.005) << r << ": " << corner[0] << ", " << corner[1];
    }
  }
  // Two windows and a door in the first room, a window in the second; no other wall has a gap.
  expect_gap(found.rooms[0], {{0, 0}, {6.06, 0.2}, 1.5, 3.6, 0.85, 2.1});
  expect_gap(found.rooms[0], {{6.06, 0.2}, {6.28, 4.32}, 1.0, 1.95, 0, 2.15});
  expect_gap(found.rooms[0], {{0.1, 3.97}, {0, 0}, 0.4, 1.52, 0.2, 1.68});
  expect_gap(found.rooms[1], {{7.7, 0.45}, {11.3, 0.55}, 1.0, 2.2, 0.75, 2.1});
  std::size_t gaps = 0;
  for (const Room& room : found.rooms)
    for (const Wall& w : room.walls) gaps += w.gaps.size();
  EXPECT_EQ(gaps, 4u);
  EXPECT_TRUE(found.leftover.empty());
}

TEST(ExampleRooms, CornerRoomWithLeaningFront) {
  const RoomContours found = derive(optik::make_corner_room_scan());
  ASSERT_EQ(found.rooms.size(), 1u);
  const Room& room = found.rooms[0];
  EXPECT_FALSE(room.closed);
  EXPECT_NEAR(room.floor, -0.16, 0.003);
  ASSERT_EQ(room.walls.size(), 2u);
  // The front wall runs along y = 2.5 from x = 7.25 to the corner; the side wall leaves it at 103°.
  const Wall &front = room.walls[0], &side = room.walls[1];
  EXPECT_LT(distance(front.a, {7.25, 2.5}), 0.01);
  EXPECT_LT(distance(front.b, {1.25, 2.5}), 0.005);
  EXPECT_EQ(side.a, front.b);
  const Vec2 along = span_direction(side);
  EXPECT_NEAR(along[0], -0.22495105434386503, 1e-3);
  EXPECT_NEAR(along[1], 0.9743700647852352, 1e-3);
  // Its face leans 24 mm per metre away from the room, to the right of the way the outline runs.
  EXPECT_NEAR(wall_lean_per_metre(front), -0.024, 5e-4);
  EXPECT_NEAR(wall_lean_per_metre(side), 0, 5e-4);
  // The opening: lattice columns 2.81 … 4.37 and rows 0.92 … 2.20 above the floor left free, 4 cm apart.
  expect_gap(room, {{1.25, 2.5}, {7.25, 2.5}, 1.54, 3.14, 0.90, 2.22});
}

}  // namespace
