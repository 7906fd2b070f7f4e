// Landing stairs: the value check at its limits, treads, landing, opening and walking line of both forms,
// mirrored and turned, rails with their posts, and placing and removing a stair with its opening.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;
using fixtures::message;

// Whichever field is wrong, the refusal text is the same, so a case below shows that a value is
// refused but not which rule caught it. Each case therefore changes a single field of a valid
// stair.
const std::string kMeasures =
    "Maße prüfen. Beide Läufe brauchen mindestens drei Steigungen und das Podest mindestens die Laufbreite.";

// A 20 m square plate centred on the origin, wide enough for the openings of the stairs below
// however they are turned or mirrored. Passing another `kind` gives a body with the right id and
// the wrong kind.
Body slab(std::string id, double z, BodyKind kind = BodyKind::slab) {
  Body b;
  b.id = std::move(id);
  b.label = "Platte " + b.id;
  b.kind = kind;
  b.z = z;
  b.depth = 0.2;
  b.ring = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  b.pitch = 30;
  b.ridge = 0.5;
  b.clear = 2.6;
  b.wall = 0.24;
  return b;
}

// Up to a plate at 3.06 m, 18 risers give a rise of 0.17 m. `first` counts risers, the last of
// them onto the landing, so 9 leaves 8 treads of 0.265 m: a first flight of 2.12 m that ends at
// the pivot. `base` stays unset, and the climb starts at level 0.
Turn stair(TurnForm form) {
  Turn t;
  t.id = "T-1";
  t.form = form;
  t.host = "K-up";
  t.cut = "C-open";
  t.pivot = {0, 0};
  t.direction = 0;
  t.right = true;
  t.width = 1.0;
  t.count = 18;
  t.first = 9;
  t.going = 0.265;
  t.landing = 1.15;
  t.gap = 0.18;
  t.head = 2.1;
  t.guard = {"G-1", 1.0, true};
  return t;
}

// `lo` must hold the smaller and `hi` the larger coordinates; a box with swapped corners fails
// here.
void expect_box(Pt lo, Pt hi, double x0, double y0, double x1, double y1, const char* what) {
  EXPECT_NEAR(lo.x, x0, 1e-9) << what;
  EXPECT_NEAR(lo.y, y0, 1e-9) << what;
  EXPECT_NEAR(hi.x, x1, 1e-9) << what;
  EXPECT_NEAR(hi.y, y1, 1e-9) << what;
}

TEST(CheckTurn, Limits) {
  struct Case {
    const char* what;
    void (*change)(Turn&);
    bool ok;
  };
  // `first` must leave three risers to the second flight: 15 of 18 does, 16 does not. Adding 3 to
  // the largest usize wraps to 2, so a test of the form first + 3 <= count would accept it. NaN
  // likewise slips past a test that merely asks whether a value is below or above a limit.
  const Case cases[] = {
      {"defaults", [](Turn&) {}, true},
      {"first = count − 3", [](Turn& t) { t.first = 15; }, true},
      {"first = count − 2", [](Turn& t) { t.first = 16; }, false},
      {"first 2", [](Turn& t) { t.first = 2; }, false},
      {"first wraps", [](Turn& t) { t.first = ~grundlage::json::usize{0}; }, false},
      {"landing = width", [](Turn& t) { t.landing = 1.0; }, true},
      {"landing below width", [](Turn& t) { t.landing = 0.99; }, false},
      {"gap 0", [](Turn& t) { t.gap = 0; }, true},
      {"direction 4", [](Turn& t) { t.direction = 4; }, false},
      {"going NaN", [](Turn& t) { t.going = std::nan(""); }, false},
      {"count 61", [](Turn& t) { t.count = 61; }, false},
      {"guard 2.01", [](Turn& t) { t.guard.height = 2.01; }, false},
      {"pivot far", [](Turn& t) { t.pivot.y = -100000.1; }, false},
  };
  for (const Case& c : cases) {
    Turn t = stair(TurnForm::U);
    c.change(t);
    EXPECT_EQ(message(check_turn(t)), c.ok ? "ok" : kMeasures) << c.what;
  }
}

TEST(BuildTurnBody, UAndLForms) {
  projekt::Book none;
  const std::vector<Body> bodies{slab("K-up", 3.06)};
  {
    auto b = build_turn_body(stair(TurnForm::U), bodies, none);
    ASSERT_TRUE(b) << message(b);
    // One tread fewer than risers, because the last riser steps onto the plate: 8 treads, the
    // landing at index 8, then 8 more.
    ASSERT_EQ(b->treads.size(), 17u);
    const Tread& landing = b->treads[8];
    EXPECT_TRUE(landing.landing);
    // The U landing spans both flights and the gap: from −0.5 over 2 · 1.0 + 0.18 to 1.68.
    expect_box(landing.lo, landing.hi, 0, -0.5, 1.15, 1.68, "U landing");
    EXPECT_NEAR(landing.z, 9 * 0.17, 1e-9);
    expect_box(b->treads[9].lo, b->treads[9].hi, -0.265, 0.68, 0, 1.68, "U second flight");
    // The opening reaches 0.05 m past the stair on three sides but ends flush at the exit, here x
    // = −2.12 and in the L form y = 2.62, so the plate meets the last riser.
    expect_box(b->opening.lo, b->opening.hi, -2.12, -0.55, 1.2, 1.73, "U opening");
    EXPECT_EQ(b->opening.id, "C-open");
    EXPECT_NEAR(b->exit.x, -2.12, 1e-9);
    EXPECT_NEAR(b->exit.y, 1.18, 1e-9);
  }
  {
    auto b = build_turn_body(stair(TurnForm::L), bodies, none);
    ASSERT_TRUE(b);
    expect_box(b->treads[8].lo, b->treads[8].hi, 0, -0.5, 1.15, 0.5, "L landing");
    // The second flight is flush with the landing's far edge: 1.15 − 1.0 puts its near side at
    // 0.15 and its walking line at 0.65. Eight treads from 0.5 reach 0.5 + 8 · 0.265 = 2.62.
    expect_box(b->treads[9].lo, b->treads[9].hi, 0.15, 0.5, 1.15, 0.765, "L first of the second flight");
    EXPECT_NEAR(b->treads.back().hi.y, 2.62, 1e-9);
    expect_box(b->opening.lo, b->opening.hi, -2.17, -0.55, 1.2, 2.62, "L opening");
    EXPECT_NEAR(b->exit.x, 0.65, 1e-9);
    EXPECT_NEAR(b->exit.y, 2.62, 1e-9);
  }
  {  // mirrored at y = 0
    Turn t = stair(TurnForm::L);
    t.right = false;
    auto b = build_turn_body(t, bodies, none);
    ASSERT_TRUE(b);
    // Mirroring negates y and so exchanges the bounds: −0.55 … 2.62 becomes −2.62 … 0.55.
    expect_box(b->opening.lo, b->opening.hi, -2.17, -2.62, 1.2, 0.55, "mirrored opening");
  }
  {  // climbing towards +Y, second flight on the −X side
    Turn t = stair(TurnForm::L);
    // The quarter turn takes (x, y) to (−y, x): the first tread starts at y −2.12, and the last
    // one's y 2.355 … 2.62 becomes x −2.62 … −2.355.
    t.direction = 1;
    auto b = build_turn_body(t, bodies, none);
    ASSERT_TRUE(b);
    EXPECT_LT(b->treads.back().hi.x, 0);
    EXPECT_GT(b->treads[0].hi.y, b->treads[0].lo.y);
    EXPECT_LT(b->treads[0].lo.y, 0);
  }
  {  // count 6, first 3: treads at 1, 2 and 4, 5 risers, the landing at 3
    Turn t = stair(TurnForm::U);
    t.count = 6;
    t.first = 3;
    // Both flights have the fewest risers that the value check accepts. The rise comes from the
    // plate's height, 1.2 / 6 = 0.2.
    auto b = build_turn_body(t, {slab("K-up", 1.2)}, none);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->treads.size(), 5u);
    const double levels[] = {0.2, 0.4, 0.6, 0.8, 1.0};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(b->treads[i].z, levels[i], 1e-12) << i;
    EXPECT_TRUE(b->treads[2].landing);
  }
}

TEST(BuildTurnBody, MissingBodiesAndHeights) {
  projekt::Book none;
  Turn t = stair(TurnForm::U);
  // A matching id is not enough: the upper and the lower body must also be slabs.
  EXPECT_EQ(message(build_turn_body(t, {slab("K-up", 3, BodyKind::basement)}, none)),
            "Die obere freie Platte fehlt.");
  t.base = "K-low";
  EXPECT_EQ(message(build_turn_body(t, {slab("K-up", 3), slab("K-low", 0, BodyKind::roof)}, none)),
            "Die untere Platte fehlt.");
  // 3 − 2.6 leaves 0.4 m, which is too little; 3 − 2.5 is exactly 0.5 in binary too, so the next
  // case hits the limit itself.
  EXPECT_EQ(message(build_turn_body(t, {slab("K-up", 3), slab("K-low", 2.6)}, none)),
            "Die Austrittsplatte muss 0,50 bis 12 m über dem Antritt liegen.");
  EXPECT_EQ(message(build_turn_body(t, {slab("K-up", 3), slab("K-low", 2.5)}, none)), "ok");
  t.going = 1;
  // K-low is still the base and is absent from this list, so the answer shows that the measures
  // are checked before the bodies are looked up.
  EXPECT_EQ(message(build_turn_body(t, {slab("K-up", 3)}, none)), kMeasures);
}

TEST(PushRailRun, PostsAtMostAMetreApart) {
  std::vector<Rail> rails;
  // A run of 2.4 m needs three fields of 0.8 m, hence posts at 0, 0.8, 1.6 and 2.4. The post at
  // 0.8 stands at 0.6 / 3 = 0.2 and ends 1.0 higher, at 1.2.
  push_rail_run(rails, 1.0, {0, 0}, {2.4, 0}, 0, 0.6);
  ASSERT_EQ(rails.size(), 5u);  // the rail and four posts
  EXPECT_DOUBLE_EQ(rails[0].end_z, 1.6);
  EXPECT_DOUBLE_EQ(rails[2].start.x, 0.8);
  EXPECT_DOUBLE_EQ(rails[2].end_z, 1.2);
  push_rail_run(rails, 1.0, {2.4, 0}, {2.4, 0.8}, 0.6, 0.6);
  EXPECT_EQ(rails.size(), 7u);  // one rail, one new post: the corner post stands already
  // A run of 1e-7 m counts as no run and adds neither rail nor post.
  push_rail_run(rails, 1.0, {5, 5}, {5, 5.0000001}, 0, 0);
  EXPECT_EQ(rails.size(), 7u);

  projekt::Book none;
  Turn off = stair(TurnForm::U);
  off.guard.enabled = false;
  EXPECT_TRUE(build_turn_body(off, {slab("K-up", 3.06)}, none)->rails.empty());
  auto l = build_turn_body(stair(TurnForm::L), {slab("K-up", 3.06)}, none);
  std::size_t pieces = 0;
  // A post starts and ends at the same plan point, so this counts the rail pieces without their
  // posts.
  for (const Rail& r : l->rails) pieces += r.start.x != r.end.x || r.start.y != r.end.y;
  EXPECT_EQ(pieces, 6u);
}

TEST(PlaceTurn, ReplacesMovesAndRemoves) {
  Volumes v;
  v.bodies = {slab("K-up", 3.06), slab("K-other", 3.06)};
  Turn t = stair(TurnForm::U);
  auto placed = place_turn(v, t);
  ASSERT_TRUE(placed);
  EXPECT_TRUE(v.turns.empty());  // the input stays
  ASSERT_EQ(placed->bodies[0].cuts.size(), 1u);
  EXPECT_EQ(placed->bodies[0].cuts[0], turn_opening(t));
  // The id stays T-1, so placing it again must replace the old stair and take its opening out of
  // K-up; otherwise a hole would remain there without a stair.
  t.host = "K-other";
  auto moved = place_turn(*placed, t);
  ASSERT_TRUE(moved);
  EXPECT_TRUE(moved->bodies[0].cuts.empty());
  EXPECT_EQ(moved->bodies[1].cuts.size(), 1u);
  EXPECT_EQ(moved->turns.size(), 1u);
  Volumes same = *moved;
  remove_turn(same, "T-none");
  EXPECT_EQ(same, *moved);
  remove_turn(same, "T-1");
  EXPECT_TRUE(same.turns.empty());
  EXPECT_TRUE(same.bodies[1].cuts.empty());
  t.host = "K-none";
  EXPECT_EQ(message(place_turn(v, t)), "Eine obere Platte wählen.");

  Turn fresh = new_turn(slab("K-up", 3));
  EXPECT_EQ(fresh.host, "K-up");
  EXPECT_EQ(fresh.pivot.x, 0.55);
  EXPECT_EQ(fresh.pivot.y, -0.75);
  EXPECT_NE(fresh.id, fresh.cut);
  EXPECT_EQ(message(check_turn(fresh)), "ok");
}

}  // namespace
