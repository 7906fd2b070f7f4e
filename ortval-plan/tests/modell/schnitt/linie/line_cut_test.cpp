#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::kontrolle {
namespace {

TEST(PlanLineCut, WallsOpeningsAndRooms) {
  const gebaeude::Items square = fixtures::four_walls(1);
  const SectionCut across = compute_section_cut(square, {-1, 5}, {11, 5});
  EXPECT_DOUBLE_EQ(across.length, 12);
  ASSERT_EQ(across.walls.size(), 2u);
  EXPECT_EQ(across.walls[0].wall, 4u);
  EXPECT_NEAR(across.walls[0].from, 0.88, 1e-12);
  EXPECT_NEAR(across.walls[0].to, 1.12, 1e-12);
  EXPECT_EQ(across.walls[1].wall, 2u);
  EXPECT_NE(across.walls[0].side, across.walls[1].side) << "the two walls run in opposite directions";
  ASSERT_EQ(across.rooms.size(), 1u);
  EXPECT_EQ(across.rooms[0].number, 1u);
  EXPECT_NEAR(across.rooms[0].from, 1.12, 1e-9);
  EXPECT_NEAR(across.rooms[0].to, 10.88, 1e-9);

  // Along the axis of wall 1: the whole overlap, and the two walls it meets at right angles.
  const SectionCut along = compute_section_cut(square, {-1, 0}, {11, 0});
  ASSERT_EQ(along.walls.size(), 3u);
  EXPECT_EQ(along.walls[1].wall, 1u);
  EXPECT_DOUBLE_EQ(along.walls[1].from, 1);
  EXPECT_DOUBLE_EQ(along.walls[1].to, 11);

  // A line on the room's inner face does not count as inside the room.
  EXPECT_TRUE(compute_section_cut(square, {-1, 0.12}, {11, 0.12}).rooms.empty());

  gebaeude::Items opened = square;
  opened.push_back(fixtures::window(10, {4, 0}, {6, 0}, 1));
  opened.push_back(fixtures::window(11, {4, 0}, {6, 0}, 77));  // its host is no wall
  const SectionCut through = compute_section_cut(opened, {5, -1}, {5, 1});
  ASSERT_EQ(through.walls.size(), 1u);
  EXPECT_EQ(through.walls[0].kind, CutKind::opening);
  EXPECT_EQ(through.walls[0].opening, 10u);

  // A line past the window's end within 1e-8 m meets only wall.
  const SectionCut beside = compute_section_cut(opened, {6 + 1e-9, -1}, {6 + 1e-9, 1});
  ASSERT_EQ(beside.walls.size(), 1u);
  EXPECT_EQ(beside.walls[0].kind, CutKind::wall);

  // An oblique line through the window: wall, opening, wall.
  const SectionCut oblique = compute_section_cut(opened, {3, -1}, {7, 1});
  ASSERT_EQ(oblique.walls.size(), 1u);
  EXPECT_EQ(oblique.walls[0].kind, CutKind::opening);
  gebaeude::Items narrow = square;
  narrow.push_back(fixtures::window(10, {4.9, 0}, {5.1, 0}, 1));
  const SectionCut grazing = compute_section_cut(narrow, {4, -0.5}, {6, 0.5});
  ASSERT_EQ(grazing.walls.size(), 3u);
  EXPECT_EQ(grazing.walls[0].kind, CutKind::wall);
  EXPECT_EQ(grazing.walls[1].kind, CutKind::opening);
  EXPECT_DOUBLE_EQ(grazing.walls[0].to, grazing.walls[1].from);
}

TEST(PlanLineCut, DegenerateInput) {
  const SectionCut point = compute_section_cut(fixtures::four_walls(1), {1, 1}, {1, 1 + 1e-9});
  EXPECT_EQ(point.length, 0);
  EXPECT_TRUE(point.walls.empty() && point.rooms.empty());
  gebaeude::Items odd{fixtures::wall(1, {0, 0}, {10, 0}),
                      fixtures::wall(2, {0, 1}, {0, 1 + 1e-9}),
                      fixtures::wall(3, {5, -1}, {5, 1})};
  odd[0].thick = 0;
  odd[2].thick = std::nan("");
  EXPECT_TRUE(compute_section_cut(odd, {-1, 0.5}, {11, -0.5}).walls.empty());
}

}  // namespace
}  // namespace ortval::kontrolle
