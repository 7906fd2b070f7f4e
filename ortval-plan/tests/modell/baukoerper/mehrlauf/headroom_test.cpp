// The headroom of a landing stair against bodies, storey slabs and the roof: limits at the tread level and
// at the headroom box's top, the step names, the exit slab's opening and the order of the obstacles.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/baukoerper/mehrlauf/headroom.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;

Body slab(std::string id, double z, std::vector<Pt> ring) {
  Body b;
  b.id = std::move(id);
  b.label = "Platte " + b.id;
  b.kind = BodyKind::slab;
  b.z = z;
  b.depth = 0.2;
  b.ring = std::move(ring);
  b.pitch = 30;
  b.ridge = 0.5;
  b.clear = 2.6;
  b.wall = 0.24;
  return b;
}

// A U stair from 0 to 3.06 (rise 0.17) on the big exit slab, its first flight from x −1.855 to 0.
Turn stair() {
  Turn t;
  t.id = "T-1";
  t.form = TurnForm::U;
  t.host = "K-up";
  t.cut = "C-open";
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

std::vector<Body> with_exit(std::vector<Body> more) {
  Body up = slab("K-up", 3.06, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
  up.cuts.push_back(turn_opening(stair()));
  more.insert(more.begin(), up);
  return more;
}

TEST(FindHeadroomClash, LimitsOfTheBox) {
  projekt::Book none;
  const Turn t = stair();
  const std::vector<Body> bodies = with_exit({});
  auto body = build_turn_body(t, bodies, none);
  ASSERT_TRUE(body);
  // A small obstacle over tread 4 (index 3, x −1.325 … −1.06, level 0.68).
  auto over_third = [](double top, double thick) {
    Obstacle o;
    o.label = "Balken";
    o.triangles = {{Pt{-1.3, -0.2}, Pt{-1.1, -0.2}, Pt{-1.1, 0.2}}};
    o.top = top;
    o.thick = thick;
    return o;
  };
  EXPECT_FALSE(find_headroom_clash(*body, t, over_third(0.68 + 5e-8, 0.05)));      // top at the tread
  EXPECT_FALSE(find_headroom_clash(*body, t, over_third(0.68 + 2.1 + 0.3, 0.3)));  // underside at the box top
  auto c = find_headroom_clash(*body, t, over_third(0.68 + 2.1 + 0.2, 0.3));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->message, "Balken trifft Stufe 4. Frei 2,000 m statt 2,100 m.");
  EXPECT_EQ(c->tread, 3u);
  EXPECT_NEAR(c->underside, 2.68, 1e-9);
  Obstacle empty = over_third(1, 1);
  empty.triangles.clear();
  EXPECT_FALSE(find_headroom_clash(*body, t, empty));
}

TEST(CheckTurnHeadroom, ObstaclesInOrder) {
  projekt::Book none;
  const Turn t = stair();
  {  // the exit slab alone: its opening spares the treads that pass it
    auto bodies = with_exit({});
    EXPECT_FALSE(check_turn_headroom(*build_turn_body(t, bodies, none), t, bodies, none));
  }
  {  // a low slab over the landing only
    auto bodies = with_exit({slab("K-low", 3.0, {{0.2, 0.2}, {0.9, 0.2}, {0.9, 0.6}})});
    auto c = check_turn_headroom(*build_turn_body(t, bodies, none), t, bodies, none);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->message, "Platte K-low trifft Podest. Frei 1,270 m statt 2,100 m.");
  }
  {  // the exit slab reaches over the first flight where its opening is shorter than the flight
    Turn longer = t;
    longer.first = 12;
    longer.count = 18;
    auto bodies = with_exit({});
    bodies[0].cuts = {turn_opening(longer)};
    auto c = check_turn_headroom(*build_turn_body(longer, bodies, none), longer, bodies, none);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->tread, 4u);  // the first tread outside the opening whose box reaches the slab
    EXPECT_EQ(c->message.substr(0, 26), "Platte K-up trifft Stufe 5");
  }
}

TEST(CheckTurnHeadroom, StoreySlabsAndRoofOnlyWithAHouse) {
  auto f = fixtures::house_of(2, 0);
  const Turn t = stair();
  auto bodies = with_exit({});
  // Far from the house's 10 m plates the stair meets nothing.
  Turn away = t;
  away.pivot = {-15, -15};
  bodies[0].cuts = {turn_opening(away)};
  auto body = build_turn_body(away, bodies, f.model);
  ASSERT_TRUE(body);
  EXPECT_FALSE(check_turn_headroom(*body, away, bodies, f.model));
  // Inside the house the storey slab above ground comes first.
  Turn inside = t;
  inside.pivot = {5, 5};
  bodies[0].cuts = {turn_opening(inside)};
  body = build_turn_body(inside, bodies, f.model);
  auto c = check_turn_headroom(*body, inside, bodies, f.model);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->message.rfind("Platte ", 0), 0u);
  EXPECT_EQ(c->message.find("K-up"), std::string::npos);
  projekt::Book none;
  EXPECT_FALSE(check_turn_headroom(*body, inside, bodies, none));
}

TEST(FormatMetresFixed, ThreeDecimalsWithComma) {
  EXPECT_EQ(format_metres_fixed(2.1), "2,100");
  EXPECT_EQ(format_metres_fixed(0.0004), "0,000");
  EXPECT_EQ(format_metres_fixed(-1.2345), "-1,234");
}

}  // namespace
