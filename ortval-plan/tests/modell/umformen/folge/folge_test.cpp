// Edits with joined walls carried along: which wall counts as moved, how joined ends follow, and the
// wrapped message when a carried wall becomes invalid.
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {

using namespace ortval::umformen;

using ortval::fixtures::message;
using ortval::fixtures::wall;
using ortval::kern::AddOp;
using ortval::kern::DeleteOp;
using ortval::kern::Kind;
using ortval::kern::MoveOp;
using ortval::kern::SetOp;

const Item* find(const Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

// W1 along y = 0, W2 joined at its end B, W3 in a T-joint at 40 % of W1, W4 free, a line on W1's end A.
Items joined() {
  Item line{.a = {0, 0}, .b = {0, 4}, .thick = 0.36, .height = 3, .id = 5, .kind = Kind::line};
  return {wall(1, {0, 0}, {10, 0}),
          wall(2, {10, 0}, {10, 6}),
          wall(3, {4, 0}, {4, 6}),
          wall(4, {20, 0}, {20, 6}),
          line};
}

Item with_ends(Item it, Pt a, Pt b) {
  it.a = a;
  it.b = b;
  return it;
}

TEST(FollowPoint, EndAxisAndOutside) {
  Item before = wall(1, {0, 0}, {10, 0}), after = wall(1, {0, 0}, {20, 0});
  struct Row {
    const char* name;
    Pt p, expected;
  } rows[] = {
      {"on_end_b", {10, 0}, {20, 0}},
      {"within_tolerance_of_end", {10 + 0.9e-8, 0}, {20, 0}},
      {"beyond_end_outside_axis", {10 + 2e-8, 0}, {10 + 2e-8, 0}},
      // Near end A the end rule wins over the fraction along the axis.
      {"end_rule_before_axis_rule", {5e-9, 0}, {0, 0}},
      {"t_joint_keeps_fraction", {4, 0}, {8, 0}},
      {"off_axis", {4, 0.1}, {4, 0.1}},
  };
  for (const Row& r : rows) {
    Pt got = follow_point(r.p, before, after);
    EXPECT_EQ(got.x, r.expected.x) << r.name;
    EXPECT_EQ(got.y, r.expected.y) << r.name;
  }
  Item point_wall = wall(7, {1, 1}, {1, 1});
  EXPECT_EQ(follow_point(Pt{1, 1}, point_wall, after).x, 0);  // end rule still holds
  EXPECT_EQ(follow_point(Pt{2, 1}, point_wall, after).x, 2);  // no axis on a zero-length wall
}

TEST(UpdateDependentGeometry, CarriesEndAndTJointOfTheOneMovedWall) {
  Items items = joined();
  auto out = update_dependent_geometry(items, {SetOp{with_ends(items[0], {0, 0}, {15, 2})}}, true);
  ASSERT_TRUE(out) << message(out);
  EXPECT_EQ(find(*out, 2)->a, (Pt{15, 2}));
  EXPECT_EQ(find(*out, 2)->b, (Pt{10, 6}));   // the far end stays
  EXPECT_NEAR(find(*out, 3)->a.x, 6, 1e-12);  // 40 % of the longer axis
  EXPECT_NEAR(find(*out, 3)->a.y, 0.8, 1e-12);
  EXPECT_EQ(*find(*out, 4), items[3]);
  EXPECT_EQ(*find(*out, 5), items[4]);  // lines never follow
  EXPECT_EQ(find(*out, 2)->thick, items[1].thick);

  auto moved = update_dependent_geometry(items, {MoveOp{1, 0, 1}}, true);
  ASSERT_TRUE(moved) << message(moved);
  EXPECT_EQ(find(*moved, 2)->a, (Pt{10, 1}));
  EXPECT_EQ(find(*moved, 3)->a, (Pt{4, 1}));
}

TEST(UpdateDependentGeometry, CarriesNothingWhenTheBatchSaysOtherwise) {
  Items items = joined();
  Item w1_long = with_ends(items[0], {0, 0}, {15, 0});
  Item w4_moved = with_ends(items[3], {21, 0}, {21, 6});
  Item w4_thicker = items[3];
  w4_thicker.thick = 0.3;
  Item w1_taller = items[0];
  w1_taller.height = 4;
  Item w2_set = items[1];
  w2_set.thick = 0.3;
  struct Row {
    const char* name;
    std::vector<Op> ops;
  } rows[] = {
      {"no_operations", {}},
      {"two_moved_walls", {SetOp{w1_long}, SetOp{w4_moved}}},
      {"only_height_changed", {SetOp{w1_taller}}},
      {"added_wall", {AddOp{wall(9, {0, 0}, {0, -3})}}},
      {"deleted_wall", {DeleteOp{4}}},
  };
  for (const Row& r : rows) {
    auto plain = ortval::kern::apply_item_ops(items, r.ops);
    auto out = update_dependent_geometry(items, r.ops, true);
    ASSERT_TRUE(out) << r.name << ": " << message(out);
    EXPECT_EQ(*out, *plain) << r.name;
  }
  // A second wall that only got thicker does not stop the carry-along.
  auto carried = update_dependent_geometry(items, {SetOp{w1_long}, SetOp{w4_thicker}}, true);
  ASSERT_TRUE(carried);
  EXPECT_EQ(find(*carried, 2)->a, (Pt{15, 0}));
  // A wall set in the same batch keeps its given ends, even where it touches the moved wall.
  auto explicit_set = update_dependent_geometry(items, {SetOp{w1_long}, SetOp{w2_set}}, true);
  ASSERT_TRUE(explicit_set);
  EXPECT_EQ(*find(*explicit_set, 2), w2_set);
  EXPECT_NEAR(find(*explicit_set, 3)->a.x, 6, 1e-12);
  // Without carry nothing follows.
  auto off = update_dependent_geometry(items, {SetOp{w1_long}}, false);
  EXPECT_EQ(*off, *ortval::kern::apply_item_ops(items, {SetOp{w1_long}}));
}

TEST(UpdateDependentGeometry, Failures) {
  Items items = joined();
  auto missing = update_dependent_geometry(items, {MoveOp{42, 1, 0}}, true);
  EXPECT_EQ(message(missing), "Objekt 42 fehlt.");
  // W2 shrinks to nothing when W1's end B moves onto W2's far end.
  auto collapse = update_dependent_geometry(items, {SetOp{with_ends(items[0], {0, 0}, {10, 6})}}, true);
  EXPECT_EQ(
      message(collapse),
      "Die Anschlüsse von Wand 1 lassen sich so nicht mitführen. Objekt 2 braucht mindestens 1 mm Länge "
      "oder Radius. Prüfe die Maße oder löse die Wandverbindungen für diesen Schritt.");
  EXPECT_EQ(items, joined());
}

TEST(UpdateDependentGeometry, CarriedWallTakesItsOpeningsAlong) {
  Items items = joined();
  items.push_back(ortval::fixtures::window(8, {10, 2}, {10, 3}, 2));
  auto out = update_dependent_geometry(items, {MoveOp{1, 2, 0}}, true);
  ASSERT_TRUE(out) << message(out);
  // W2 now runs (12, 0) → (10, 6); the window keeps its distance from W2's end A along the new axis.
  const Item* w = find(*out, 8);
  double len = std::hypot(2.0, 6.0);
  EXPECT_NEAR(w->a.x, 12 - 2 * 2 / len, 1e-9);
  EXPECT_NEAR(w->a.y, 6 * 2 / len, 1e-9);
}

}  // namespace
