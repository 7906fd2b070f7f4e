// The selection frame test by kind and direction, and id toggling.
#include <gtest/gtest.h>

#include "ortval-plan/src/flaeche/rahmen/rahmen.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::flaeche {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

Item point_item(Kind k, gebaeude::Pt p) {
  return Item{.a = p, .b = p, .id = 1, .kind = k};
}
Item circle(gebaeude::Pt c, double r) {
  return Item{.a = c, .b = {c.x + r, c.y}, .id = 1, .kind = Kind::circle};
}

TEST(SelectionFrame, WholeToTheRightCrossingToTheLeft) {
  const Item wall = fixtures::wall(1, {0, 0}, {10, 0});  // 0.24 thick
  struct Case {
    const char* what;
    SelectionFrame frame;
    Item item;
    bool caught;
  };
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
  for (const Case& c : cases) EXPECT_EQ(item_in_selection_frame(c.frame, c.item), c.caught) << c.what;
}

TEST(SelectionFrame, TogglingTwiceRestores) {
  std::set<std::uint32_t> ids{1, 4};
  toggle_selection(ids, 4);
  EXPECT_EQ(ids, (std::set<std::uint32_t>{1}));
  toggle_selection(ids, 7);
  toggle_selection(ids, 7);
  toggle_selection(ids, 4);
  EXPECT_EQ(ids, (std::set<std::uint32_t>{1, 4}));
}

}  // namespace
}  // namespace ortval::flaeche
