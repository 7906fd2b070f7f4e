// Room stamp placement: the candidate test and the order in which places are tried.
#include "ortval-plan/src/fenster/bausatz/raumstempel/stamps.hpp"

#include <gtest/gtest.h>

namespace {
using namespace ortval::raeume;

// A 200 × 100 px room with its visible rectangle.
const std::vector<ortval::raumstempel::ScreenPoint> room{{0, 0}, {200, 0}, {200, 100}, {0, 100}};
const ortval::raumstempel::StampBox visible{0, 0, 200, 100};

TEST(RoomStamps, CandidateTest) {
  auto at = ortval::raumstempel::try_place_room_stamp(40, 30, visible, {}, room, 100.4f, 50.5f);
  ASSERT_TRUE(at);
  EXPECT_EQ(*at, (ortval::raumstempel::StampBox{80, 36, 120, 66}));  // centre rounded to (100, 51)
  // Too near the edge for the 2.5 margin, on an obstacle, or outside the outline.
  EXPECT_FALSE(try_place_room_stamp(40, 30, visible, {}, room, 21, 50));
  EXPECT_FALSE(try_place_room_stamp(40, 30, visible, {{110, 40, 130, 45}}, room, 100, 50));
  const std::vector<ortval::raumstempel::ScreenPoint> ell{
      {0, 0}, {200, 0}, {200, 40}, {60, 40}, {60, 100}, {0, 100}};
  EXPECT_FALSE(try_place_room_stamp(40, 30, visible, {}, ell, 100, 50));  // crosses the inner corner
  EXPECT_TRUE(try_place_room_stamp(40, 30, visible, {}, ell, 130, 20));
  EXPECT_FALSE(
      try_place_room_stamp(40, 30, visible, {}, ell, 130, 23));  // the margin reaches the side y = 40
}

TEST(RoomStamps, OrderOfPlaces) {
  // A dimension label over the label point pushes the stamp above it, then below, left, right.
  const float w = 40, h = 20;
  const std::vector<ortval::raumstempel::StampBox> at_label{{90, 45, 110, 55}};
  auto r = ortval::raumstempel::place_room_stamp(w, h, visible, at_label, room, 100, 60, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ((r->min_y + r->max_y) / 2, 60 - (h / 2 + 19));
  // Everything around the label taken: the grid point nearest the label wins.
  const std::vector<ortval::raumstempel::StampBox> crowded{{60, 10, 140, 90}};
  r = place_room_stamp(w, h, visible, crowded, room, 100, 50, 0);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->max_x < 60 || r->min_x > 140);
  EXPECT_FALSE(place_room_stamp(w, h, visible, {{0, 0, 200, 100}}, room, 100, 50, 0));
}

TEST(RoomStamps, ObstaclesOfSymbols) {
  ortval::gebaeude::Item dim;
  dim.kind = ortval::gebaeude::Kind::dim;
  dim.a = {1, 1};
  dim.b = {3, 1};
  ortval::gebaeude::Item wall = dim;
  wall.kind = ortval::gebaeude::Kind::wall;
  const auto boxes = ortval::raumstempel::stamp_obstacles({wall, dim}, 0, 0, 50, {0, 0, 1000, 1000});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], (ortval::raumstempel::StampBox{60, 28, 140, 72}));
  EXPECT_EQ(boxes[1], (ortval::raumstempel::StampBox{43, 43, 157, 57}));
  EXPECT_TRUE(ortval::raumstempel::stamp_obstacles({dim}, 0, 0, 50, {500, 500, 600, 600}).empty());
}

}  // namespace
