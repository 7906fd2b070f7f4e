// Bindings against a storey: validation messages, measuring and checks, chains, cycles, verification of
// dimension items, and propagation of edits.
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using ortval::fixtures::message;
using namespace ortval;
using namespace ortval::bindungen;
using gebaeude::Kind;

// Builds the second field from the decimal id, which is what validation expects for an item with
// no entry in the book's identities.
Anchor axis(const Item& it) {
  return Anchor{it.id, std::to_string(it.id), it.kind, it.host, AnchorFeature::axis};
}

// Walls 1 and 2 three metres apart, bound fixed as B01 with dimension item 50 on the only storey.
struct Bound {
  projekt::Book model;
  Items working;
};
Bound bound() {
  Bound b;
  Item w1 = fixtures::wall(1, {0, 0}, {10, 0});
  Item w2 = fixtures::wall(2, {0, 3}, {10, 3});
  // The ends lie on both wall axes at x = 5, halfway along walls that run from 0 to 10, which fits
  // the binding's offset of 0. Other values here make verification report a mismatch.
  Item dim{.a = {5, 0}, .b = {5, 3}, .thick = 0.24, .height = 3, .id = 50, .kind = Kind::dim};
  b.working = {w1, w2, dim};
  // Wall 1 is the reference A and wall 2 the follower B. The numbers after the mode are the
  // distance in metres, the offset of the dimension line and the id of the dimension item; the
  // last field names the binding that a chain continues from, empty here.
  b.model.constraints.push_back(Link{1, axis(w1), axis(w2), BindingMode::fixed, 3.0, 0.0, 50, std::nullopt});
  return b;
}
TEST(Grouping, ValidationMessages) {
  Bound b = bound();
  auto groups = group_bindings_by_storey(b.model, b.working);
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 1u);
  // The book has no storeys, so the plan forms a single group whose storey stays empty.
  EXPECT_FALSE((*groups)[0].storey);

  projekt::Book m = b.model;
  // 0.9 mm lies just under the smallest distance of 1 mm.
  m.constraints[0].distance = 0.0009;
  EXPECT_EQ(group_bindings_by_storey(m, b.working).error().text,
            "B01 · #1 → #2 · Ungültige Kennung, Länge oder Maßlage.");
  m = b.model;
  // The link still holds "1" for wall 1. Once the book records another identity for it, the item
  // counts as a different object although its number and geometry are the same.
  m.identities["item/1"] = "kfresh";
  EXPECT_EQ(group_bindings_by_storey(m, b.working).error().text,
            "B01 · #1 → #2 · Die Objektkennung von W-01 hat sich geändert.");
  m = b.model;
  m.constraints.push_back(m.constraints[0]);
  // The copy gets its own number, so what clashes is dimension item 50, used by both. The message
  // names the later binding, B02.
  m.constraints[1].no = 2;
  EXPECT_EQ(group_bindings_by_storey(m, b.working).error().text,
            "B02 · #1 → #2 · Kennung oder Maß doppelt belegt.");
  m = b.model;
  // Both anchors are different wall axes and no dimension is named; the offset of 0.5 is what sets
  // this link apart, and it is refused with the text about the axes.
  m.constraints[0] =
      Link{1, axis(b.working[0]), axis(b.working[1]), BindingMode::parallel, 0, 0.5, 0, std::nullopt};
  EXPECT_EQ(group_bindings_by_storey(m, b.working).error().text,
            "B01 · #1 → #2 · Zwei verschiedene Achsen wählen.");
  // One more than the limit of 256. Each copy is still the invalid link from above, so getting the
  // limit's text shows that the count is checked before the single links.
  m.constraints.assign(257, m.constraints[0]);
  EXPECT_EQ(group_bindings_by_storey(m, b.working).error().text, "Höchstens 256 Maßbindungen pro Projekt.");
  Items replaced = b.working;
  // Id 1 still exists, but the anchor also remembers the kind, so a line in place of the wall
  // counts as replaced.
  replaced[0].kind = Kind::line;
  EXPECT_EQ(group_bindings_by_storey(b.model, replaced).error().text,
            "B01 · #1 → #2 · Bezug #1 fehlt oder wurde ersetzt. Zuerst die Bindung lösen.");
}

TEST(Checks, MeasureModesAndTexts) {
  Bound b = bound();
  const Link& fixed = b.model.constraints[0];
  EXPECT_EQ(message(check_binding(fixed, b.working)), "ok");
  Items across = b.working;
  // Wall 2 now lies on the other side of wall 1. The distance is measured without a sign, so the
  // text says 2,995 m, and 5 mm off the target is too much.
  across[1].a = {0, -2.995};
  across[1].b = {10, -2.995};
  EXPECT_EQ(message(check_binding(fixed, across)), "Soll 3,000 m · Ist 2,995 m");
  Items turned = b.working;
  // Wall 2 now runs from (0, 3) to (0, 13), at a right angle to wall 1, so there is no distance to
  // measure. The same geometry satisfies the square mode below, where the stored 3 m play no part.
  turned[1].b = {0, 13};
  EXPECT_EQ(message(check_binding(fixed, turned)), "Für ein Abstandsmaß parallele Bezüge wählen.");
  Link square = fixed;
  square.mode = BindingMode::square;
  EXPECT_EQ(message(check_binding(square, turned)), "ok");
  // Lengths have three decimals and a decimal comma, so 0.4 mm rounds down to zero.
  EXPECT_EQ(format_length_m(0.0004), "0,000 m");
  EXPECT_EQ(format_length_m(-1.2), "-1,200 m");
  // Labels are padded to two digits, as in B01, but longer numbers are not cut.
  EXPECT_EQ(link_label(150), "B150");
}

TEST(Chains, BaseOffsetAndBrokenLinks) {
  Bound b = bound();
  Item w3 = fixtures::wall(3, {0, 5}, {10, 5});
  b.working.push_back(w3);
  // Moves the line of B01 from the middle of the walls at x = 5 to x = 7.
  b.model.constraints[0].offset = 2.0;
  // Continues B01 at its B anchor, the axis of wall 2. Its own offset of 0 counts from the line of
  // B01, so it also lands on x = 7 and spans y = 3 to 5.
  Link second{2, axis(b.working[1]), axis(w3), BindingMode::read, 0, 0, 51, 1};
  b.model.constraints.push_back(second);
  // The pointers are taken after the last push_back, since growing the vector may move the links
  // and leave earlier pointers dangling.
  std::vector<const Link*> links{&b.model.constraints[0], &b.model.constraints[1]};
  auto line = binding_dimension_line(b.model.constraints[1], b.working, links);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->first, (Pt{7, 3}));
  EXPECT_EQ(line->second, (Pt{7, 5}));
  b.model.constraints[1].a.feature = AnchorFeature::plus;  // no longer the B of B01
  EXPECT_EQ(binding_dimension_line(b.model.constraints[1], b.working, links).error().text,
            "Anschluss an B01 fehlt. Zuerst die Maßkette trennen.");
  // B01 is absent from this list, so the walk back along the chain cannot reach its base; the
  // result is the text for a closed chain.
  std::vector<const Link*> alone{&b.model.constraints[1]};
  EXPECT_EQ(binding_dimension_line(b.model.constraints[1], b.working, alone).error().text,
            "Die Maßkette schließt sich selbst.");
}

TEST(Order, WavesAndCycles) {
  Item w1 = fixtures::wall(1, {0, 0}, {10, 0}), w2 = fixtures::wall(2, {0, 3}, {10, 3});
  Link b3{3, axis(w1), axis(w2), BindingMode::parallel, 0, 0, 0, std::nullopt};
  // B03 makes wall 2 follow wall 1 and B04 makes wall 1 follow wall 2, so neither can be settled
  // first.
  Link b4{4, axis(w2), axis(w1), BindingMode::parallel, 0, 0, 0, std::nullopt};
  EXPECT_EQ(order_bindings({&b3, &b4}).error().text, "Zyklische Bindungen B03, B04. Eine Vorgabe lösen.");
  b4.mode = BindingMode::read;  // followers only never take part
  EXPECT_EQ(order_bindings({&b3, &b4})->size(), 1u);
}

TEST(Verify, DimensionItemMustMatch) {
  Bound b = bound();
  EXPECT_EQ(message(verify_bindings(b.working, b.model)), "ok");
  // The walls are still exactly 3 m apart, so the binding itself holds; the dimension item's end
  // is 0.5 mm off, and that alone is reported.
  b.working[2].b.y = 3.0005;
  EXPECT_EQ(message(verify_bindings(b.working, b.model)),
            "B01 · #1 → #2 · Das Maß stimmt nicht mit den Bezugsobjekten überein.");
  // The dimension item is the last in the list, so this removes it and leaves both walls.
  b.working.pop_back();
  EXPECT_EQ(message(verify_bindings(b.working, b.model)), "B01 · #1 → #2 · Das gebundene Maß fehlt.");
}

TEST(Propagate, FollowersMoveAndBoundEditsAreRefused) {
  Bound before = bound();
  // Without bindings anything passes unchanged.
  projekt::Book none;
  Items invalid = {fixtures::wall(0, {0, 0}, {1, 0})};
  EXPECT_EQ(message(propagate_dimension_bindings({}, none, invalid, none)), "ok");

  // The follower takes its door along, and a wall joined to its end follows with the joined end only.
  Bound joined = before;
  // The list now holds wall 1, wall 2, the dimension, the door in wall 2 and wall 3, at indices 0
  // to 4. Wall 3 starts at (10, 3), exactly where wall 2 ends.
  joined.working.push_back(fixtures::door(60, {4, 3}, {5, 3}, 2));
  joined.working.push_back(fixtures::wall(3, {10, 3}, {10, 6}));
  Bound moved = joined;
  // Only the reference wall is edited. To keep 3 m, propagation must write y = 3.1 into wall 2 in
  // this same list and redraw the dimension from 0.1 to 3.1.
  moved.working[0].a.y = 0.1;
  moved.working[0].b.y = 0.1;
  ASSERT_EQ(message(propagate_dimension_bindings(joined.working, joined.model, moved.working, moved.model)),
            "ok");
  EXPECT_NEAR(moved.working[1].a.y, 3.1, 1e-12);
  EXPECT_NEAR(moved.working[2].a.y, 0.1, 1e-12);
  EXPECT_NEAR(moved.working[2].b.y, 3.1, 1e-12);
  EXPECT_NEAR(moved.working[3].a.y, 3.1, 1e-12);
  EXPECT_NEAR(moved.working[3].b.y, 3.1, 1e-12);
  // The door moves with its wall across the axis and keeps its place along it.
  EXPECT_NEAR(moved.working[3].a.x, 4, 1e-12);
  EXPECT_NEAR(moved.working[4].a.y, 3.1, 1e-12);
  // Compared exactly, because the free end must not be touched at all, not even by rounding.
  EXPECT_EQ(moved.working[4].b, (Pt{10, 6}));

  Bound dragged = before;
  // Here the follower itself is dragged to 3.5 m while its reference stays, which breaks the
  // binding.
  dragged.working[1].a.y = 3.5;
  dragged.working[1].b.y = 3.5;
  // Taken after the drag: a refusal must leave the edited list as it was handed in, neither
  // corrected nor rolled back.
  Items kept = dragged.working;
  EXPECT_EQ(
      message(propagate_dimension_bindings(before.working, before.model, dragged.working, dragged.model)),
      "B01 · #1 → #2 · Das Ziel ist gebunden. Die Vorgabe bearbeiten oder lösen.");
  EXPECT_EQ(dragged.working, kept);
  // Along its own line the binding still holds: accepted unchanged.
  Bound along = before;
  along.working[1].a.x = 1;
  EXPECT_EQ(message(propagate_dimension_bindings(before.working, before.model, along.working, along.model)),
            "ok");
  EXPECT_EQ(along.working[1].a.x, 1.0);

  Bound crossed = before;
  // Wall 1 jumps from below wall 2 to above it, so wall 2 would lie 1 m below its reference
  // instead of 3 m above. Keeping 3 m on either side is ambiguous, so the edit is refused.
  crossed.working[0].a.y = crossed.working[0].b.y = 4;
  EXPECT_EQ(
      message(propagate_dimension_bindings(before.working, before.model, crossed.working, crossed.model)),
      "B01 · #1 → #2 · Der Zielbezug würde die Seite wechseln.");

  Bound no_dim = before;
  no_dim.working.pop_back();
  EXPECT_EQ(message(propagate_dimension_bindings(before.working, before.model, no_dim.working, no_dim.model)),
            "B01 · #1 → #2 · Das Maß ist gebunden. Zuerst die Bindung lösen.");
  Bound dim_end = before;
  // Both walls stay put and just the drawn dimension is stretched; its position comes from the
  // binding and cannot be edited directly.
  dim_end.working[2].b.y = 4;
  EXPECT_EQ(
      message(propagate_dimension_bindings(before.working, before.model, dim_end.working, dim_end.model)),
      "B01 · #1 → #2 · Lage oder Länge eines gebundenen Maßes im Bindungsdialog ändern.");
  Bound dim_thick = before;
  // Thickness does not affect where the dimension lies, so this edit passes.
  dim_thick.working[2].thick = 0.3;
  EXPECT_EQ(
      message(propagate_dimension_bindings(before.working, before.model, dim_thick.working, dim_thick.model)),
      "ok");
}

TEST(Propagate, OpeningsAreCheckedAfterTheEdit) {
  // Wall 3 stands apart, unbound; wall 4 already runs through its window's reveal before any edit.
  Bound before = bound();
  before.working.push_back(fixtures::wall(3, {20, 0}, {30, 0}));
  before.working.push_back(fixtures::window(60, {22, 0}, {23, 0}, 3));
  // Crosses wall 3 at x = 22.5, in the middle of the window that spans 22 to 23.
  before.working.push_back(fixtures::wall(4, {22.5, -1}, {22.5, 1}));
  Bound moved = before;
  // Changes walls 1 and 2 and their dimension. The window is not among the affected items, so its
  // existing conflict does not block the edit.
  moved.working[0].a.y = moved.working[0].b.y = 0.1;
  EXPECT_EQ(message(propagate_dimension_bindings(before.working, before.model, moved.working, moved.model)),
            "ok");
  EXPECT_NEAR(moved.working[1].a.y, 3.1, 1e-12);
  // The same finding on a window the edit touched refuses it.
  Bound lifted = before;
  // Raising the sill does not cause the conflict, but it makes the window part of the edit, so its
  // reveal is now checked.
  lifted.working[4].sill += 0.1;
  EXPECT_EQ(message(propagate_dimension_bindings(before.working, before.model, lifted.working, lifted.model)),
            bindungen::item_short_label(lifted.working[4]) + " · Laibung schneidet Wand W-04.");
}

}  // namespace
