// The selection frame test by kind and direction, and id toggling.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/fenster/bausatz/plan/rahmen/rahmen.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::flaeche {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

// Hands small hand-built items to the plan functions and compares what they return, without a
// window or editor state. The order of a frame's two points carries the direction: a second point
// further right asks for the whole item, one further left for mere contact. Point-like items have
// both ends on one spot, so the same frame test can take them.
Item point_item(Kind k, gebaeude::Pt p) {
  return Item{.a = p, .b = p, .id = 1, .kind = k};
}
// The centre is a and b lies on the rim, so the radius is the distance between them.
Item circle(gebaeude::Pt c, double r) {
  return Item{.a = c, .b = {c.x + r, c.y}, .id = 1, .kind = Kind::circle};
}

TEST(SelectionFrame, WholeToTheRightCrossingToTheLeft) {
  const Item wall = fixtures::wall(1, {0, 0}, {10, 0});  // 0.24 thick
  struct Case {
    const char* what;
    plan::SelectionFrame frame;
    Item item;
    bool caught;
  };
  // The wall's band reaches 0.12 to either side of its axis: a right frame to 0.1 cuts it, one to
  // 0.13 holds it, and a left frame starting at 0.11 touches it while 0.13 misses. For a circle
  // the rim counts, not the area: the frame around the centre of radius 5 reaches about 1.41 out
  // and catches nothing.
  const Case cases[] = {
      {"half a wall, to the right", {{-1, -1}, {5, 1}}, wall, false},
      {"half a wall, to the left", {{5, 1}, {-1, -1}}, wall, true},
      {"wall band pokes out of a right frame", {{-1, -0.1}, {11, 0.1}}, wall, false},
      {"wall band inside a right frame", {{-1, -0.13}, {11, 0.13}}, wall, true},
      {"left frame touching only the band", {{4, 0.2}, {3, 0.11}}, wall, true},
      {"left frame just off the band", {{4, 0.2}, {3, 0.13}}, wall, false},
      {"line inside to the right",
       {{-1, -1}, {11, 1}},
       Item{.a = {0, 0}, .b = {10, 0}, .kind = Kind::line},
       true},
      {"light on a zero frame", {{2, 3}, {2, 3}}, point_item(Kind::light, {2, 3}), true},
      {"air outlet outside", {{0, 0}, {1, 1}}, point_item(Kind::air, {2, 3}), false},
      {"circle wholly inside", {{-3, -3}, {3, 3}}, circle({0, 0}, 2), true},
      {"circle sticking out to the right", {{-3, -3}, {1, 3}}, circle({0, 0}, 2), false},
      {"left frame inside a large circle", {{1, 1}, {-1, -1}}, circle({0, 0}, 5), false},
      {"left frame on the circle's rim", {{6, 1}, {4, -1}}, circle({0, 0}, 5), true},
  };
  for (const Case& c : cases) EXPECT_EQ(plan::item_in_selection_frame(c.frame, c.item), c.caught) << c.what;
}

TEST(SelectionFrame, TogglingTwiceRestores) {
  std::set<std::uint32_t> ids{1, 4};
  // Removes 4, adds and removes 7, then adds 4 again.
  plan::toggle_selection(ids, 4);
  EXPECT_EQ(ids, (std::set<std::uint32_t>{1}));
  plan::toggle_selection(ids, 7);
  plan::toggle_selection(ids, 7);
  plan::toggle_selection(ids, 4);
  EXPECT_EQ(ids, (std::set<std::uint32_t>{1, 4}));
}

// A selected wall carries its openings along; a selected door in an unselected wall moves alone.
TEST(SelectionFrame, MovedCopiesCarryTheOpeningsOfSelectedWalls) {
  const std::vector<Item> items{Item{.a = {0, 0}, .b = {10, 0}, .thick = 0.3, .id = 1, .kind = Kind::wall},
                                Item{.a = {0, 5}, .b = {10, 5}, .thick = 0.3, .id = 2, .kind = Kind::wall},
                                Item{.a = {2, 0}, .b = {3, 0}, .id = 3, .host = 1, .kind = Kind::window},
                                Item{.a = {4, 5}, .b = {5, 5}, .id = 4, .host = 2, .kind = Kind::door}};
  // Without an offset there are no copies, even with a wall selected.
  EXPECT_TRUE(plan::moved_selection_copies(std::nullopt, items, {1}).empty());
  // Wall 1 brings window 3 through its host id; door 4 is selected itself, and its wall 2 stays
  // behind.
  auto moved = plan::moved_selection_copies(gebaeude::Pt{1, -2}, items, {1, 4});
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0].id, 1u);
  EXPECT_EQ(moved[1].id, 3u);
  EXPECT_EQ(moved[2].id, 4u);
  // The offset is added to both ends: 2 + 1 = 3 in x, 0 - 2 = -2 in y.
  EXPECT_EQ(moved[1].a.x, 3);
  EXPECT_EQ(moved[1].b.y, -2);
  EXPECT_EQ(moved[0].thick, 0.3);
}

TEST(SelectionFrame, DifferenceFromTheReference) {
  const Item door{.a = {0, 0}, .b = {1, 0}, .thick = 0.2, .id = 5, .host = 1, .kind = Kind::door};
  std::map<std::uint32_t, Item> reference;
  EXPECT_TRUE(plan::item_differs_from_reference(reference, door)) << "empty reference";
  reference[5] = door;
  EXPECT_FALSE(plan::item_differs_from_reference(reference, door));
  Item swung = door;
  // The geometry is unchanged, so the comparison has to cover flags as well.
  swung.back_swing = true;
  EXPECT_TRUE(plan::item_differs_from_reference(reference, swung));
  Item other_id = door;
  // The lookup goes by id: 6 has no entry, which counts as a difference although the other fields
  // match.
  other_id.id = 6;
  EXPECT_TRUE(plan::item_differs_from_reference(reference, other_id));
  // Both sides hold NaN, and NaN compares unequal to itself, so such a door keeps being reported
  // as different.
  reference[5].sill = std::nan("");
  Item nan_sill = door;
  nan_sill.sill = std::nan("");
  EXPECT_TRUE(plan::item_differs_from_reference(reference, nan_sill)) << "NaN never equals";
}

}  // namespace
}  // namespace ortval::flaeche
