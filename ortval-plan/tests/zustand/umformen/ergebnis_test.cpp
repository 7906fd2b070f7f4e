// The transform result on small item lists: each operation's points, its refusals at the tolerance edges,
// and the joined walls and openings carried along.
#include "ortval-plan/src/zustand/umformen/ergebnis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {

using namespace ortval::umformen;

using geometriekern::Reflect;
using geometriekern::Rotate;
using geometriekern::Stretch;
using ortval::fixtures::door;
using ortval::fixtures::message;
using ortval::fixtures::wall;
using ortval::fixtures::window;
constexpr double pi = std::numbers::pi;

// What start_transform captures, without an editor: the selection, the openings of selected walls, and
// new ids above the list's largest.
TransformSnapshot snap(const Items& items, std::set<std::uint32_t> selected) {
  TransformSnapshot s;
  s.selected = selected;
  std::uint32_t top = 0;
  for (const Item& it : items) top = std::max(top, it.id);
  for (const Item& it : items) {
    const bool hosted = (it.kind == Kind::door || it.kind == Kind::window) && selected.contains(it.host);
    if (!selected.contains(it.id) && !hosted) continue;
    if (hosted) s.selected.erase(it.id);
    s.items[it.id] = it;
    s.ids.insert(it.id);
  }
  for (std::uint32_t id : s.ids) s.reserved[id] = ++top;
  return s;
}

TransformOperation rotate(Pt c, double angle, bool linked = true, bool copy = false) {
  return {MapAct{Rotate{{c.x, c.y}, angle}, copy}, linked};
}
TransformOperation stretch(Pt a, Pt b, Pt d) {
  return {MapAct{Stretch{{a.x, a.y}, {b.x, b.y}, {d.x, d.y}}, false}, true};
}

void expect_at(const Item& it, Pt a, Pt b) {
  EXPECT_NEAR(it.a.x, a.x, 1e-12);
  EXPECT_NEAR(it.a.y, a.y, 1e-12);
  EXPECT_NEAR(it.b.x, b.x, 1e-12);
  EXPECT_NEAR(it.b.y, b.y, 1e-12);
}

// Wall 1 along y = 0 with window 10 (2 … 3.5 m) and door 11 (6 … 7 m).
Items wall_with_openings() {
  return {wall(1, {0, 0}, {10, 0}), window(10, {2, 0}, {3.5, 0}, 1), door(11, {6, 0}, {7, 0}, 1)};
}

TEST(TransformResult, RotateMirrorAndCopy) {
  Items items = wall_with_openings();
  Item light{.a = {5, 5}, .b = {5, 5}, .id = 20, .kind = Kind::light};
  items.push_back(light);
  auto s = snap(items, {1, 20});
  EXPECT_EQ(message(compute_transform_result(items, s, rotate({0, 0}, 0))),
            "Kein Punkt ändert sich. Achse oder Maß anpassen.");
  // Far below 1e-10 m of movement: the items keep their bits and drop out.
  EXPECT_EQ(message(compute_transform_result(items, s, rotate({0, 0}, 1e-13))),
            "Kein Punkt ändert sich. Achse oder Maß anpassen.");

  auto turned = compute_transform_result(items, s, rotate({0, 0}, pi / 2));
  ASSERT_TRUE(turned) << turned.error().text;
  expect_at(turned->next.at(1), {0, 0}, {0, 10});
  expect_at(turned->next.at(10), {0, 2}, {0, 3.5});
  expect_at(turned->next.at(20), {-5, 5}, {-5, 5});  // a point: b follows a
  EXPECT_EQ(turned->hosts, (std::vector<HostChange>{{10, 1, 1}, {11, 1, 1}}));
  EXPECT_TRUE(turned->fixed.empty());

  auto mirrored = compute_transform_result(items, s, {MapAct{Reflect{{0, 1}, 0}, false}, true});
  ASSERT_TRUE(mirrored);
  expect_at(mirrored->next.at(1), {10, 2}, {0, 2});  // a wall swaps its ends
  EXPECT_TRUE(mirrored->next.at(11).back_swing);
  expect_at(mirrored->next.at(10), {2, 2}, {3.5, 2});
  EXPECT_FALSE(mirrored->next.at(10).back_swing);

  auto copied = compute_transform_result(items, s, rotate({0, 0}, 0, false, true));
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->copies, s.reserved);
  EXPECT_EQ(copied->chosen, (std::set<std::uint32_t>{21, 24}));
  EXPECT_EQ(copied->next.at(22).host, 21u);  // the copied window sits in the copied wall
  EXPECT_EQ(copied->next.size(), 4u);
  EXPECT_EQ(copied->fixed, (std::vector<std::uint32_t>{22, 23}));
}

TEST(TransformResult, StretchKeepsOpeningsOnTheirEnd) {
  Items items = wall_with_openings();
  auto s = snap(items, {1});
  EXPECT_EQ(message(compute_transform_result(items, s, stretch({3, -1}, {11, 1}, {1, 0}))),
            "Der Rahmen schneidet Fenster #10. Beide Enden einschließen oder freilassen.");
  // The frame holds end B and the door: the door keeps its distance from B, the window from A.
  auto moved = compute_transform_result(items, s, stretch({5, -1}, {11, 1}, {0, 2}));
  ASSERT_TRUE(moved) << moved.error().text;
  expect_at(moved->next.at(1), {0, 0}, {10, 2});
  const Pt d{10 / std::hypot(10, 2), 2 / std::hypot(10, 2)};
  expect_at(moved->next.at(11), {10 - 4 * d.x, 2 - 4 * d.y}, {10 - 3 * d.x, 2 - 3 * d.y});
  expect_at(moved->next.at(10), {2 * d.x, 2 * d.y}, {3.5 * d.x, 3.5 * d.y});
  EXPECT_EQ(message(compute_transform_result(items, s, stretch({9, -1}, {11, 1}, {-11, 0}))),
            "Wand #1 würde umklappen. Für größere Richtungswechsel drehen.");
  EXPECT_EQ(message(compute_transform_result(items, s, stretch({9, -1}, {11, 1}, {-9.9995, 0}))),
            "Wand #1 ist zu kurz.");
  Items bare{wall(1, {0, 0}, {10, 0})};
  EXPECT_TRUE(compute_transform_result(bare, snap(bare, {1}), stretch({9, -1}, {11, 1}, {-11, 0})));
}

TEST(TransformResult, SplitAndExtendAtTheirLimits) {
  Items items = wall_with_openings();
  auto s = snap(items, {1});
  struct Case {
    TransformOperation op;
    const char* outcome;
  };
  const Case cases[] = {
      {{SplitAct{0.001}, false}, "ok"},
      {{SplitAct{0.000999}, false}, "Teilpunkt zwischen 1 mm und 9999 mm ab A setzen."},
      {{SplitAct{10 - 0.000999}, false}, "Teilpunkt zwischen 1 mm und 9999 mm ab A setzen."},
      {{SplitAct{NAN}, false}, "Teilpunkt zwischen 1 mm und 9999 mm ab A setzen."},
      {{SplitAct{3}, false}, "Der Schnitt trifft Fenster #10. Vor 2000 mm oder nach 3500 mm teilen."},
      {{ExtendAct{-10 + 0.0005, false}, true},
       "Eine Länge ungleich null eingeben. Mindestens 1 mm Bauteil muss bleiben."},
      {{ExtendAct{1e-9, false}, true},
       "Eine Länge ungleich null eingeben. Mindestens 1 mm Bauteil muss bleiben."},
      {{ExtendAct{-3.5, false}, true}, "Die gekürzte Wand würde Tür #11 abschneiden."},
      {{ExtendAct{-2.5, true}, true}, "Die gekürzte Wand würde Fenster #10 abschneiden."},
      {{ExtendAct{-3, false}, true}, "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(message(compute_transform_result(items, s, c.op)), c.outcome);

  EXPECT_EQ(message(compute_transform_result(items, snap(items, {10}), {SplitAct{1}, false})),
            "Dafür genau eine Wand oder Linie wählen. Ihre Öffnungen gehen mit.");

  // Split at the window's end: it stays on piece A; the door beyond moves to piece B unchanged.
  auto split = compute_transform_result(items, s, {SplitAct{3.5}, false});
  ASSERT_TRUE(split);
  expect_at(split->next.at(1), {0, 0}, {3.5, 0});
  expect_at(split->next.at(12), {3.5, 0}, {10, 0});
  EXPECT_FALSE(split->next.contains(10));
  EXPECT_EQ(split->next.at(11).host, 12u);
  EXPECT_EQ(split->copies, (std::map<std::uint32_t, std::uint32_t>{{1, 12}}));
  EXPECT_EQ(split->hosts, (std::vector<HostChange>{{10, 1, 1}, {11, 1, 12}}));
  // ... and at its start it moves to piece B.
  auto at_start = compute_transform_result(items, s, {SplitAct{2}, false});
  ASSERT_TRUE(at_start);
  EXPECT_EQ(at_start->next.at(10).host, 12u);

  auto longer = compute_transform_result(items, s, {ExtendAct{2, true}, true});
  ASSERT_TRUE(longer);
  expect_at(longer->next.at(1), {-2, 0}, {10, 0});
  EXPECT_EQ(longer->fixed, (std::vector<std::uint32_t>{10, 11}));
}

// Wall 1 (0,0)-(10,0) selected; wall 2 joined at its end B, wall 3 in a T-joint at 4 m, wall 4 joined at A
// with window 40 in it, wall 5 free.
Items joined_walls() {
  return {wall(1, {0, 0}, {10, 0}),
          wall(2, {10, 0}, {10, 6}),
          wall(3, {4, 0}, {4, 6}),
          wall(4, {0, 0}, {0, 6}),
          window(40, {0, 2}, {0, 3}, 4),
          wall(5, {20, 0}, {20, 6})};
}

TEST(JunctionFollowUp, CornersAndTeesFollowTheMovedWall) {
  Items items = joined_walls();
  auto s = snap(items, {1});
  // Rotating wall 1 about its end A: wall 2's corner follows, wall 3 slides to 40 %, wall 4 stays.
  auto r = compute_transform_result(items, s, rotate({0, 0}, 0.3));
  ASSERT_TRUE(r) << r.error().text;
  const Pt b{10 * std::cos(0.3), 10 * std::sin(0.3)};
  expect_at(r->next.at(2), b, {10, 6});
  expect_at(r->next.at(3), {0.4 * b.x, 0.4 * b.y}, {4, 6});
  EXPECT_FALSE(r->next.contains(4));
  EXPECT_EQ(r->following, (std::set<std::uint32_t>{2, 3}));

  // A pure shift by stretching the whole wall: the window of joined wall 4 shifts with its wall.
  auto shifted = compute_transform_result(items, s, stretch({-1, -1}, {11, 1}, {0, 1}));
  ASSERT_TRUE(shifted) << shifted.error().text;
  expect_at(shifted->next.at(4), {0, 1}, {0, 6});
  // The window keeps its distance from end B, which stayed: unchanged.
  EXPECT_FALSE(shifted->next.contains(40));
  EXPECT_EQ(shifted->fixed, (std::vector<std::uint32_t>{40}));
  EXPECT_EQ(shifted->hosts, (std::vector<HostChange>{{40, 4, 4}}));

  // A quarter turn would fold wall 2 over; with carrying off it is only listed.
  EXPECT_EQ(message(compute_transform_result(items, s, rotate({0, 0}, pi / 2))),
            "Wand #2 würde umklappen. Den Anschluss lösen oder weitere Wände mitnehmen.");
  auto off = compute_transform_result(items, s, rotate({0, 0}, pi / 2, false));
  ASSERT_TRUE(off);
  EXPECT_EQ(off->interrupted, (std::vector<std::uint32_t>{2, 3}));
  EXPECT_FALSE(off->next.contains(2));
}

TEST(JunctionFollowUp, RefusesWhatCannotBeCarried) {
  Items items = joined_walls();
  // Wall 3 starts on wall 2's end and inside wall 1; the stretch moves that point by 2 m along wall 2 and
  // by 1 m along wall 1.
  Items tee{wall(1, {0, 0}, {8, 0}), wall(2, {4, 0}, {4, -5}), wall(3, {4, 0}, {4, 5})};
  auto two = snap(tee, {1, 2});
  EXPECT_EQ(message(compute_transform_result(tee, two, stretch({3, -6}, {9, 1}, {2, 0}))),
            "Zwei widersprüchliche Anschlusslagen an Wand #3. Auswahl prüfen.");
  auto loose = stretch({3, -6}, {9, 1}, {2, 0});
  loose.linked = false;
  auto listed = compute_transform_result(tee, two, loose);
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->interrupted, (std::vector<std::uint32_t>{3}));

  // Wall 3 would turn over when wall 1 is shifted past its far end.
  Items fold{wall(1, {0, 0}, {10, 0}), wall(3, {10, 0}, {10, 1})};
  EXPECT_EQ(message(compute_transform_result(fold, snap(fold, {1}), stretch({-1, -1}, {11, 0.5}, {0, 2}))),
            "Wand #3 würde umklappen. Den Anschluss lösen oder weitere Wände mitnehmen.");

  // The window of carried wall 4 is selected itself.
  auto direct = snap(items, {1, 40});
  EXPECT_EQ(message(compute_transform_result(items, direct, rotate({10, 0}, 0.2))),
            "Fenster #40 ist direkt gewählt und die Wand ändert sich als Anschluss. Die Wand in die Auswahl "
            "aufnehmen.");
}

}  // namespace
