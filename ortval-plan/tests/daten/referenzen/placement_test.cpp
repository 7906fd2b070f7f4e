// An opening in its host wall: host, height and sill, head, extent and overlap, first finding first.
#include "ortval-plan/src/modell/korrektur/lage/placement.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::message;
using gebaeude::Item;
using gebaeude::Items;

// Wall 3 along x, 5 m long and 2.5 m high; line 4; window 7 at 3 … 4 m on wall 3.
Items storey() {
  Items items{fixtures::wall(3, {0, 0}, {5, 0}), fixtures::window(7, {3, 0}, {4, 0}, 3)};
  // The line is as long as the wall, so an opening that names it as host can fail on its kind and
  // not on its extent.
  items.push_back(Item{.a = {0, 1}, .b = {5, 1}, .id = 4, .kind = gebaeude::Kind::line});
  return items;
}

Item window_at(double a, double b, void (*edit)(Item&) = nullptr) {
  // Number 9 is not in storey(), so the window counts as new and is compared with window 7. The
  // edit runs last and can override what the fixture set.
  Item w = fixtures::window(9, {a, 0}, {b, 0}, 3);
  if (edit) edit(w);
  return w;
}

TEST(OpeningPlacement, FirstFindingWins) {
  struct Case {
    const char* name;
    Item opening;
    std::string text;
  };
  // Lengths are in metres and the cases sit close to the limits. A height of 0.5 mm is refused and
  // 1 mm passes; an end at 5.001 is past the 5 m wall. Touching at 3 m is no overlap, 3.001 is
  // one. The reversed window covers 2.5 to 3.5, so the order of its ends must not matter. Number 7
  // is compared with the others but not with itself.
  const Case cases[] = {
      {"fits", window_at(1, 2), "ok"},
      {"host is a line", window_at(1, 2, [](Item& w) { w.host = 4; }), "Bezugswand fehlt."},
      {"host missing", window_at(1, 2, [](Item& w) { w.host = 99; }), "Bezugswand fehlt."},
      {"0.5 mm high",
       window_at(1, 2, [](Item& w) { w.height = 0.0005; }),
       "Die Unterkante muss unter dem Sturz liegen."},
      {"1 mm high", window_at(1, 2, [](Item& w) { w.height = 0.001; }), "ok"},
      {"negative sill",
       window_at(1, 2, [](Item& w) { w.sill = -0.01; }),
       "Die Unterkante muss unter dem Sturz liegen."},
      {"sill not a number",
       window_at(1, 2, [](Item& w) { w.sill = std::nan(""); }),
       "Die Unterkante muss unter dem Sturz liegen."},
      {"head at wall top",
       window_at(1,
                 2,
                 [](Item& w) {
                   w.sill = 1.0;
                   // 1.0 + 1.5 = 2.5 is exactly the wall's height and still fits; 1.6 in the next
                   // case gives 2.6 and does not.
                   w.height = 1.5;
                 }),
       "ok"},
      {"head above wall top",
       window_at(1,
                 2,
                 [](Item& w) {
                   w.sill = 1.0;
                   w.height = 1.6;
                 }),
       "Sturz über Wandhöhe von 2500 mm."},
      {"1 mm past the end", window_at(4.2, 5.001), "Öffnung ragt über W-03 hinaus."},
      {"before the start", window_at(-0.001, 1), "Öffnung ragt über W-03 hinaus."},
      {"touching end to end", window_at(2, 3), "ok"},
      {"1 mm overlap", window_at(2, 3.001), "Überschneidung mit F-07."},
      {"reversed overlap", window_at(3.5, 2.5), "Überschneidung mit F-07."},
      {"itself is skipped", fixtures::window(7, {3, 0}, {4, 0}, 3), "ok"},
  };
  const Items items = storey();
  for (const Case& c : cases)
    EXPECT_EQ(message(referenzen::check_opening_placement(items, {}, c.opening)), c.text) << c.name;
  // With no items there is no host to find, which must give the same finding as a wrong number.
  EXPECT_EQ(message(referenzen::check_opening_placement({}, {}, window_at(1, 2))), "Bezugswand fehlt.");
}

TEST(OpeningPlacement, LabelsAndWallHeightText) {
  // A height of 2.5005 m is written as 2500,5 mm, with a decimal comma, while the 2.5 m wall above
  // gives 2500 without decimals.
  Items items{fixtures::wall(123, {0, 0}, {5, 0}, 2.5005)};
  Item door = fixtures::door(5, {1, 0}, {2, 0}, 123);
  door.height = 3;
  EXPECT_EQ(message(referenzen::check_opening_placement(items, {}, door)),
            "Sturz über Wandhöhe von 2500,5 mm.");
  // The height is lowered again first; otherwise the head would be reported and the extent, now 1
  // cm too long, would not show.
  door.height = 2;
  door.b = {5.01, 0};
  EXPECT_EQ(message(referenzen::check_opening_placement(items, {}, door)), "Öffnung ragt über W-123 hinaus.");
  // Numbers are padded to two digits and longer ones stay whole, as W-123 above shows. The letter
  // depends on the kind: T for a door, F for a window.
  EXPECT_EQ(referenzen::opening_label(door), "T-05");
  EXPECT_EQ(referenzen::opening_label(fixtures::window(12, {}, {}, 1)), "F-12");
}

// Wall 3 along x from 0 to 5, wall 8 across it at x = 5 (its face at 4.88), wall 6 standing off at y = 2.
TEST(OpeningPlacement, RevealAndBuildUp) {
  // The cross wall is 0.24 thick, so its near face lies at 5 - 0.12 = 4.88.
  Items items{fixtures::wall(3, {0, 0}, {5, 0}),
              fixtures::wall(8, {5, -2}, {5, 2}),
              fixtures::wall(6, {0, 2}, {5, 2})};
  projekt::Book model;
  struct Case {
    const char* name;
    Item opening;
    std::string text;
  };
  // The first window ends 2e-8 m before that face and passes; the second reaches 20 mm into the
  // wall.
  const Case cases[] = {
      {"clear of the cross wall", window_at(3.88, 4.88 - 2e-8), "ok"},
      {"into the cross wall", window_at(3.9, 4.9), "Laibung schneidet Wand W-08."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(message(referenzen::check_opening_placement(items, model, c.opening)), c.text) << c.name;
  items[1].height = 0.9;  // the window's sill is at its top
  EXPECT_EQ(message(referenzen::check_opening_placement(items, model, window_at(3.9, 4.9))), "ok");
  // A cross wall that rises 2e-8 m above the sill already counts, so the margin in height is
  // smaller than that.
  items[1].height = 0.9 + 2e-8;
  EXPECT_EQ(message(referenzen::check_opening_placement(items, model, window_at(3.9, 4.9))),
            "Laibung schneidet Wand W-08.");

  // The host's own build-up must add up to its 240 mm within 0.01 mm.
  model.walls[3].insulation = 60;
  // The layers add up to 240.02 mm, 0.02 too many. The value below gives 240.009, which is within
  // the limit. The empty book used before held no build-up for wall 3, and its openings were
  // accepted.
  model.walls[3].core = 155.02f;  // 10 + 60 + 155.02 + 15
  EXPECT_EQ(message(referenzen::check_opening_placement(items, model, window_at(1, 2))),
            "Der Schichtaufbau passt nicht zur Dicke von W-03.");
  model.walls[3].core = 155.009f;
  EXPECT_EQ(message(referenzen::check_opening_placement(items, model, window_at(1, 2))), "ok");
}

}  // namespace
