// How the inspector's geometry edits move an item's end points, and the two door buttons.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/geometry.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/range.hpp"

namespace {
using namespace ortval::felder;
using ortval::feld::format_length_text;
using ortval::gebaeude::Item;
using ortval::gebaeude::Kind;

TEST(ItemGeometry, LengthAngleAndCircleCentre) {
  Item wall{.a = {1, 1}, .b = {4, 1}, .thick = 0.2, .height = 2.5, .sill = 0, .id = 1};
  LengthAngle la = length_and_angle(wall);
  EXPECT_DOUBLE_EQ(la.length, 3);
  EXPECT_DOUBLE_EQ(la.degrees, 0);
  set_length_and_angle(wall, 2, 90);  // axis-parallel stays exact
  // Compared exactly: the cosine of 90 degrees in floating point is not quite zero, so an end
  // point computed plainly could miss 1 by a rounding error. Point a stays put and b turns around
  // it.
  EXPECT_EQ(wall.b.x, 1);
  EXPECT_EQ(wall.b.y, 3);
  set_length_and_angle(wall, 2, 180);
  EXPECT_EQ(wall.b.y, 1);
  EXPECT_EQ(wall.b.x, -1);

  Item circle{.a = {0, 0}, .b = {1.5, 0}, .id = 2, .kind = Kind::circle};
  // Point a is the centre and b lies on the circle, so both move together and the radius of 1.5
  // stays: 2 + 1.5 = 3.5.
  move_circle_centre(circle, {2, 3});
  EXPECT_EQ(circle.b.x, 3.5);
  EXPECT_EQ(circle.b.y, 3);
  EXPECT_EQ(ortval::feld::format_length_text(1.2345), "1,235");
  EXPECT_EQ(ortval::feld::format_length_text(1.25), "1,25");
}

TEST(ItemGeometry, OpeningsAlongTheirHostKeepTheirDirection) {
  const Item host{.a = {0, 0}, .b = {0, 6}, .thick = 0.3, .height = 2.5, .sill = 0, .id = 1};
  Item forward{.a = {0, 1}, .b = {0, 2}, .id = 5, .host = 1, .kind = Kind::window};
  OpeningPlace p = opening_place(forward, host);
  EXPECT_DOUBLE_EQ(p.width, 1);
  // The position is the middle of the opening, measured from the host's start: (1 + 2) / 2.
  EXPECT_DOUBLE_EQ(p.position, 1.5);
  // Half the width goes to either side of the middle: 3 - 0.6 = 2.4 and 3 + 0.6 = 3.6.
  set_opening_place(forward, host, 1.2, 3);
  EXPECT_DOUBLE_EQ(forward.a.y, 2.4);
  EXPECT_DOUBLE_EQ(forward.b.y, 3.6);
  Item against{.a = {0, 2}, .b = {0, 1}, .id = 6, .host = 1, .kind = Kind::door};
  // This door runs against its wall, so a must stay the far end: same place, ends the other way
  // round.
  set_opening_place(against, host, 1.2, 3);
  EXPECT_DOUBLE_EQ(against.a.y, 3.6);
  EXPECT_DOUBLE_EQ(against.b.y, 2.4);

  // "Band wechseln" moves the hinge and keeps the side; "Seite wechseln" keeps the hinge.
  Item door = against;
  // Moving the hinge to the other end reverses the door's direction, so back_swing has to turn as
  // well for the leaf to stay on its side.
  swap_door_hinge(door);
  EXPECT_EQ(door.a, against.b);
  EXPECT_TRUE(door.back_swing);
  flip_door_side(door);
  EXPECT_EQ(door.a, against.b);
  EXPECT_FALSE(door.back_swing);
  Item window = forward;
  swap_door_hinge(window);  // windows have no hinge
  EXPECT_EQ(window, forward);
}

}  // namespace
