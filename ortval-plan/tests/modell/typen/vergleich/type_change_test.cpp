// The type change check of one storey: own build-ups, details against their wall and window, reveals
// against other walls through the wall box tree.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/typen/vergleich/reveal.hpp"
#include "ortval-plan/src/modell/typen/vergleich/type_change.hpp"

namespace {
using namespace ortval::typen::vergleich;
using ortval::detail::Spec;
using ortval::detail::template_spec_for_thickness;
using ortval::gebaeude::Doc;
using ortval::gebaeude::House;
using ortval::gebaeude::IdSet;
using ortval::gebaeude::Item;
using ortval::gebaeude::Kind;
using ortval::projekt::Book;

Item wall(std::uint32_t id, double ax, double ay, double bx, double by, double thick = 0.365) {
  return {.a = {ax, ay}, .b = {bx, by}, .thick = thick, .height = 2.75, .sill = 0, .id = id};
}
Item opening(Kind kind, std::uint32_t id, std::uint32_t host, double ax, double bx, double sill = 0) {
  return {.a = {ax, 0},
          .b = {bx, 0},
          .thick = 0.365,
          .height = kind == Kind::door ? 2.1 : 1.26,
          .sill = sill,
          .id = id,
          .host = host,
          .kind = kind};
}

// A 6 m wall along y = 0 with a door at its end, and a crossing wall starting 0.2 m beyond the door.
std::vector<Item> storey(double door_end = 3.0) {
  return {wall(1, 0, 0, 6, 0),
          wall(2, 3.2, 0.5, 3.2, -3),
          opening(Kind::door, 5, 1, 2.0, door_end),
          opening(Kind::window, 6, 1, 4.5, 5.5, 0.9)};
}

Book with_house() {
  Book b;
  b.house = House{};
  b.house->levels.resize(2);
  b.house->levels[1].plate = {.outline = {}, .slab = 0.2, .finish = 0.11, .top = 0.015, .screed = 0.06};
  return b;
}

IdSet ids(std::initializer_list<std::uint32_t> l) {
  return IdSet{{l}};
}

TEST(TypeChangeCheck, StoreyWithoutChangedItemsPassesEvenWithConflicts) {
  // The door already cuts the crossing wall, but nothing on this storey changed.
  EXPECT_EQ(check_type_change(storey(3.5), Book{}, 0, ids({99})), std::nullopt);
}

TEST(TypeChangeCheck, OwnBuildupOfAnotherThickness) {
  Book b = with_house();
  b.walls.emplace(1, template_spec_for_thickness(365));
  std::vector<Item> items = storey();
  items[0].thick = 0.3;
  EXPECT_EQ(
      check_type_change(items, b, 1, ids({1})),
      "1. OG · W-01 hat einen eigenen Schichtaufbau. Dicke lokal behalten oder zuerst im Detail ändern.");
  items[0].thick = 0.36501;  // within 0.01 mm
  EXPECT_EQ(check_type_change(items, b, 1, ids({1})), std::nullopt);
  // A wall without a record of its own is never compared with a layer total.
  b.walls.clear();
  items[0].thick = 0.3;
  EXPECT_EQ(check_type_change(items, b, 1, ids({1})), std::nullopt);
}

TEST(TypeChangeCheck, BuildupThatNoLongerFitsTheWall) {
  Book b;
  b.walls.emplace(1, template_spec_for_thickness(365));
  std::vector<Item> items = storey();
  items[0].height = 0.3;  // the floor build-up (330 mm) reaches the wall's top
  items[2].height = items[3].height = 0.2;
  items[3].sill = 0;
  EXPECT_EQ(check_type_change(items, b, 0, ids({1})), "EG · W-01 · Bodenaufbau überschreitet die Wandhöhe.");
}

TEST(TypeChangeCheck, RevealAgainstOtherWalls) {
  struct Case {
    const char* name;
    double door_end;
    IdSet changed;
    std::optional<std::string> expected;
  } cases[] = {
      // The reveal reaches x = door end; the crossing wall's face lies at 3.2 − 0.1825 = 3.0175.
      {"touching", 3.0175, ids({5}), std::nullopt},
      {"one millimetre in", 3.0185, ids({5}), "EG · T-05 · Laibung schneidet Wand W-02."},
      {"only changed walls without check-all", 3.0185, ids({6}), std::nullopt},
      {"changed crossing wall", 3.0185, ids({2}), "EG · T-05 · Laibung schneidet Wand W-02."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check_type_change(storey(c.door_end), Book{}, 0, c.changed), c.expected) << c.name;

  // An opening above the neighbouring wall's top never cuts it; the host itself never counts.
  std::vector<Item> items = storey(3.5);
  items[1].height = 0.9;
  items[2].sill = 0.9;
  EXPECT_EQ(check_type_change(items, Book{}, 0, ids({5})), std::nullopt);
}

TEST(TypeChangeCheck, OpeningsNeedTheirHostAndItsBuildup) {
  std::vector<Item> items = storey();
  items[2].host = 42;
  EXPECT_EQ(check_type_change(items, Book{}, 0, ids({1})), "Bezugswand fehlt.");
  EXPECT_EQ(check_type_change({opening(Kind::door, 5, 1, 0, 1)}, Book{}, 0, ids({5})), "Bezugswand fehlt.");

  // A window junction that no longer fits: own record with a frame deeper than the wall allows.
  Book b;
  Spec own = template_spec_for_thickness(365);
  own.recess = 300;
  b.windows.emplace(6, own);
  EXPECT_EQ(check_type_change(storey(), b, 0, ids({6})),
            "EG · F-06 · Der Rahmen ragt über die innere Bezugsebene. Einrückung oder Rahmentiefe anpassen.");
  // The host changed and the window has a record: checked too. Without a record and unchanged: not.
  EXPECT_EQ(check_type_change(storey(), b, 0, ids({1})),
            "EG · F-06 · Der Rahmen ragt über die innere Bezugsebene. Einrückung oder Rahmentiefe anpassen.");
  std::vector<Item> small = storey();
  small[3].b.x = 4.6;  // 100 mm wide, less than twice joint and frame
  EXPECT_EQ(check_type_change(small, Book{}, 0, ids({6})),
            "EG · F-06 · Öffnung zu klein für die gezeichnete Rahmengeometrie.");
  EXPECT_EQ(check_type_change(small, Book{}, 0, ids({2})), std::nullopt);
}

TEST(TypeChangeCheck, WallFindingsComeBeforeOpeningFindings) {
  Book b;
  b.walls.emplace(1, template_spec_for_thickness(365));
  std::vector<Item> items = storey(3.5);
  items[0].thick = 0.3;
  EXPECT_EQ(check_type_change(items, b, 0, ids({1, 5})),
            "EG · W-01 hat einen eigenen Schichtaufbau. Dicke lokal behalten oder zuerst im Detail ändern.");
}

TEST(WallBoxTree, LeavesHoldTwelveAndTiesSplitByItemId) {
  std::vector<WallBoxEntry> twelve, thirteen;
  for (std::uint32_t i = 0; i < 13; ++i) {
    // Every wall has the same centre: the split falls to the item ids.
    WallBoxEntry e = wall_box_entry(wall(13 - i, -1, 0, 1, 0, 0.2));
    if (i < 12) twelve.push_back(e);
    thirteen.push_back(e);
  }
  EXPECT_EQ(build_wall_box_tree(twelve).nodes.size(), 1u);
  const WallBoxTree tree = build_wall_box_tree(thirteen);
  ASSERT_EQ(tree.nodes.size(), 3u);
  ASSERT_EQ(tree.nodes[1].leaf.size(), 6u);
  ASSERT_EQ(tree.nodes[2].leaf.size(), 7u);
  for (const WallBoxEntry& e : tree.nodes[1].leaf) EXPECT_LE(e.wall.id, 6u);
  for (const WallBoxEntry& e : tree.nodes[2].leaf) EXPECT_GE(e.wall.id, 7u);
}

TEST(WallBoxTree, FindsTheFirstConflictLikeAScanOfAllWalls) {
  // A row of 40 cross walls; an opening on a long wall cuts exactly those it overlaps.
  std::vector<WallBoxEntry> entries{wall_box_entry(wall(1, 0, 0, 40, 0))};
  for (std::uint32_t i = 0; i < 40; ++i)
    entries.push_back(wall_box_entry(wall(10 + i, i + 0.5, 0.3, i + 0.5, 3, 0.2)));
  const WallBoxTree tree = build_wall_box_tree(entries);
  const std::pair<double, std::optional<std::uint32_t>> cases[] = {
      {0.0, std::nullopt}, {7.3, 17}, {19.45, 29}, {33.45, 43}, {38.0, std::nullopt}};
  for (const auto& [start, expected] : cases) {
    const Item door = opening(Kind::door, 5, 1, start, start + 0.3);
    std::optional<std::uint32_t> scan;
    for (const WallBoxEntry& e : entries)
      if (!scan && e.wall.id != 1 && reveal_overlaps_wall(door, e.wall, 0.8)) scan = e.wall.id;
    Box query{start, -0.4, start + 0.3, 0.4};
    EXPECT_EQ(scan, expected) << start;
    EXPECT_EQ(find_reveal_conflict(tree, query, door, 0.8, true, {}), expected) << start;
  }
}

}  // namespace
