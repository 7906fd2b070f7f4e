// The slab outline traced from wall axes: rectangles drawn either way, inner walls, open and separate hulls.
#include "ortval-plan/src/modell/platte/outline.hpp"

#include <gtest/gtest.h>

namespace {
using namespace ortval;
using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

Item wall(std::uint32_t id, Pt a, Pt b) {
  return Item{.a = a, .b = b, .thick = 0.24, .height = 3, .id = id, .kind = Kind::wall};
}
// Takes four ids from first on. The right wall is drawn against the direction of the other three,
// so the outline can only close if walls are joined by their end points and not by their
// direction.
std::vector<Item> rectangle(std::uint32_t first, double x0, double y0, double x1, double y1) {
  return {wall(first, {x0, y0}, {x1, y0}),
          wall(first + 1, {x1, y1}, {x1, y0}),
          wall(first + 2, {x1, y1}, {x0, y1}),
          wall(first + 3, {x0, y1}, {x0, y0})};
}
// Reduces the result to "ok" or the error text, so one table can hold accepted and refused cases.
std::string message(const std::vector<Item>& items) {
  auto r = platte::build_slab_outline(items);
  return r ? "ok" : r.error().text;
}

TEST(SlabOutline, RectangleWithInnerWall) {
  auto items = rectangle(1, 0, 0, 10, 8);
  std::vector<Pt> expected{{0, 0}, {10, 0}, {10, 8}, {0, 8}};
  // The comparison is exact: the outline starts at the lower left corner and runs
  // counter-clockwise.
  EXPECT_EQ(*platte::build_slab_outline(items), expected);
  // The inner wall ends in the middle of two outer walls. The points (5, 0) and (5, 8) where it
  // meets them must not turn up as corners.
  items.push_back(wall(5, {5, 0}, {5, 8}));
  items.push_back(Item{.a = {1, 1}, .b = {2, 2}, .id = 6, .kind = Kind::line});
  EXPECT_EQ(*platte::build_slab_outline(items), expected);
  items.push_back(wall(7, {2, 2}, {3, 3}));  // ends freely inside a room
  EXPECT_EQ(*platte::build_slab_outline(items), expected);
}

TEST(SlabOutline, Refusals) {
  const char* open = "Die Außenwand ist offen. Verbinde die Wandenden zu genau einer geschlossenen Kontur.";
  const char* many =
      "Mehrere Hüllen oder ein Berührpunkt zwischen Gebäuden. Zeichne pro Hülle eine eigene Platte.";
  auto u = rectangle(1, 0, 0, 10, 8);
  // Without its left wall the rectangle has three walls left and a gap.
  u.pop_back();
  // Two walls can never enclose an area, so they get a different message from a hull with a gap.
  EXPECT_EQ(message(u), open);
  EXPECT_EQ(message({wall(1, {0, 0}, {1, 0}), wall(2, {1, 0}, {1, 1})}),
            "Zeichne zuerst eine geschlossene Außenkontur aus Wänden.");
  auto two = rectangle(1, 0, 0, 4, 4);
  auto other = rectangle(5, 10, 0, 14, 4);
  two.insert(two.end(), other.begin(), other.end());
  EXPECT_EQ(message(two), many);
  auto corner = rectangle(1, 0, 0, 4, 4);
  // The two squares share only the point (4, 4), which is refused just like two squares lying
  // apart.
  auto touching = rectangle(5, 4, 4, 8, 8);
  corner.insert(corner.end(), touching.begin(), touching.end());
  EXPECT_EQ(message(corner), many);
  auto stub = rectangle(1, 0, 0, 10, 8);
  // The wall starts on the right outer wall and ends freely outside. A free end inside a room is
  // accepted, one outside leaves the hull open.
  stub.push_back(wall(9, {10, 4}, {12, 4}));
  EXPECT_EQ(message(stub), open);
  auto zero = rectangle(1, 0, 0, 10, 8);
  zero.push_back(wall(77, {3, 3}, {3, 3}));
  EXPECT_EQ(message(zero), "Wand 77 hat eine ungültige Achse.");
}

TEST(SlabOutline, EdgeCases) {
  const char* open = "Die Außenwand ist offen. Verbinde die Wandenden zu genau einer geschlossenen Kontur.";
  const char* many =
      "Mehrere Hüllen oder ein Berührpunkt zwischen Gebäuden. Zeichne pro Hülle eine eigene Platte.";
  // The items are taken by value, so each row extends its own copy and box stays a plain
  // rectangle.
  auto with = [](std::vector<Item> items, std::initializer_list<Item> more) {
    items.insert(items.end(), more);
    return items;
  };
  auto box = rectangle(1, 0, 0, 10, 8);
  // Each axis runs 0.05 m past the corners. The crossings alone would close a rectangle, but the
  // short ends left outside make the hull open.
  std::vector<Item> overrun{wall(1, {-0.05, 0}, {10.05, 0}),
                            wall(2, {10, -0.05}, {10, 8.05}),
                            wall(3, {10.05, 8}, {-0.05, 8}),
                            wall(4, {0, 8.05}, {0, -0.05})};
  std::vector<Item> short_end = box, near_end = box;
  // The two ends bracket the joining distance: a gap of 2e-6 stays open, one of 5e-7 is closed.
  short_end[0].b = {10 - 2e-6, 0};
  near_end[0].b = {10 - 5e-7, 0};
  std::vector<Item> courtyard = with(box, {});
  auto inner = rectangle(11, 3, 3, 6, 6);
  courtyard.insert(courtyard.end(), inner.begin(), inner.end());
  std::vector<Item> thousand;
  // One wall above the limit of 1024. None of them touch, so the count has to be refused before
  // any outline is traced.
  for (std::uint32_t i = 0; i < 1025; ++i)
    thousand.push_back(wall(i + 1, {double(i), 0}, {double(i) + 0.5, 0}));
  std::vector<Item> bad_late = thousand;
  // A thousand walls are within the limit. The last one gets no length, and its index 999 belongs
  // to id 1000, which the message names.
  bad_late.resize(1000);
  bad_late[999].b = bad_late[999].a;
  std::vector<Item> grid;  // 200 × 200 crossings, each adding a split point to both walls
  // The 400 walls stay below the wall limit, so it is their 40,000 crossings that get refused.
  for (std::uint32_t i = 0; i < 200; ++i) {
    grid.push_back(wall(i + 1, {-1, double(i)}, {200, double(i)}));
    grid.push_back(wall(i + 201, {double(i), -1}, {double(i), 200}));
  }
  std::vector<Item> doors = with(box,
                                 {Item{.a = {2, 0}, .b = {3, 0}, .id = 20, .host = 1, .kind = Kind::door},
                                  Item{.a = {20, 20}, .b = {30, 30}, .id = 21, .kind = Kind::line}});
  struct Row {
    const char* name;
    std::vector<Item> items;
    const char* expected;
  };
  const Row rows[] = {
      {"drawn twice", with(box, {wall(9, {0, 0}, {10, 0})}), "ok"},
      {"T junction inside", with(box, {wall(9, {5, 0}, {5, 8})}), "ok"},
      {"sticking out", with(box, {wall(9, {5, 8}, {5, 9})}), open},
      {"axes run past each other", overrun, open},
      {"end 2e-6 short", short_end, open},
      {"end 5e-7 short joins", near_end, "ok"},
      {"courtyard not joined", courtyard, many},
      {"1025 walls", thousand, "Für die automatische Kontur höchstens 1024 Wände verwenden."},
      {"zero wall as the 1000th", bad_late, "Wand 1000 hat eine ungültige Achse."},
      {"far away", with(box, {wall(9, {0, 0}, {100001, 0})}), "Wand 9 hat eine ungültige Achse."},
      {"too many crossings", grid, "Zu viele Wandüberschneidungen. Zeichne die Platte direkt."},
      {"other kinds do not take part", doors, "ok"},
  };
  for (const Row& r : rows) EXPECT_EQ(message(r.items), r.expected) << r.name;
  // The door on wall 1 and the distant line must leave the corners as they were, which "ok" alone
  // would not show.
  EXPECT_EQ(*platte::build_slab_outline(doors), (std::vector<Pt>{{0, 0}, {10, 0}, {10, 8}, {0, 8}}));
}

}  // namespace
