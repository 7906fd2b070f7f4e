// A kept room's corrected contour: corner offsets through the placement and back, the wall and opening
// checks in their order, and the wall axes joined at the corners.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"

namespace {
using namespace ortval::laserscan::modell;
namespace bestand = duzurazoruz::bestand;

// The corners run counter-clockwise, and the modulo makes wall 3 end where wall 0 starts.
// Neighbouring walls share a corner, so a test that moves one corner has to look at two walls.
// clockwise_box() reuses the flag and height set here.
bestand::Room box() {
  bestand::Room r;
  const bestand::Vec2 c[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  for (int i = 0; i < 4; ++i) {
    bestand::Wall w;
    w.a = c[i];
    w.b = c[(i + 1) % 4];
    r.walls.push_back(w);
  }
  r.closed = true;
  r.height = 2.6;
  return r;
}

// Fits box(): four wall shapes for its four walls, the same height of 2.6, and both plates on, so
// a test that opens the room gets the plate message. Each shape starts with a zero offset and no
// cuts, which leaves a test to change just the value it is about.
Choice choice() {
  Choice c{true, "Küche", 2.6, true, true, 0.2, 0.18, {}, {}};
  for (int i = 0; i < 4; ++i) c.walls.push_back(Shape{true, {}, 0.24, {}});
  return c;
}

// Scale, origin, target point and angle all differ from neutral, so an offset applied along scan
// axes or without the scale would show up.
const Transform turned{1.05, {1, 2}, {10, 20}, 30, 0, false};

TEST(RoomContour, OffsetsMoveCornersInThePlan) {
  const bestand::Vec2 p{3.5, -1.25};
  // With a zero offset the point goes into the plan and straight back, which shows that the two
  // directions undo each other within rounding.
  auto back = shift_scan_point(turned, p, {0, 0});
  EXPECT_NEAR(back[0], p[0], 1e-12);
  EXPECT_NEAR(back[1], p[1], 1e-12);
  Choice c = choice();
  // The offset of a wall belongs to its start corner and is given along plan axes.
  c.walls[1].offset = {0.1, -0.2};
  auto room = validate_scan_room_contour(c, box(), turned).value();
  // Corner 1 is the end of wall 0 and the start of wall 1; in the plan it moved by the offset.
  for (const auto& q : {room.walls[0].b, room.walls[1].a}) {
    // The corners are placed again before they are compared. In the scan the same shift is turned
    // by 30 degrees and divided by 1.05, so its components there are not 0.1 and -0.2.
    auto moved = place_scan_point(turned, q[0], q[1]);
    auto was = place_scan_point(turned, 4, 0);
    EXPECT_NEAR(moved.x - was.x, 0.1, 1e-9);
    EXPECT_NEAR(moved.y - was.y, -0.2, 1e-9);
  }
  // Wall 2 has a zero offset, so its start corner stays at (4, 3) although the wall before it was
  // changed.
  EXPECT_NEAR(room.walls[2].a[0], 4, 1e-12);
  EXPECT_NEAR(room.walls[2].a[1], 3, 1e-12);
}

TEST(RoomContour, ChecksInOrder) {
  const Transform plain{1, {0, 0}, {0, 0}, 0, 0, false};
  const std::string naming = "Bezeichnung, Wandanzahl und Höhe prüfen.";
  const std::string outside = "Öffnung außerhalb der Wand. Abstand, Breite, Brüstung und Höhe prüfen.";
  // Builds a change that puts one cut on wall 0, which is 4 long. The values are captured by copy
  // because the returned function runs later, when the arguments of this call are gone.
  auto with_cut = [](GapLabel label, double start, double width, double sill, double height) {
    return [=](Choice& c, bestand::Room&) {
      Cut cut;
      cut.label = label, cut.start = start, cut.width = width, cut.sill = sill, cut.height = height;
      c.walls[0].cuts.push_back(cut);
    };
  };
  struct Case {
    const char* name;
    std::function<void(Choice&, bestand::Room&)> apply;
    std::string expected;
  };
  // Each row breaks one thing in an otherwise accepted pair. The 25-wall row grows room and choice
  // together, so their counts still agree and the number itself is refused. The window row at 1.4
  // + 1.2000001 ends 1e-7 above the height of 2.6 and passes, so the check has a small tolerance,
  // while 3.5 + 0.6 = 4.1 on a wall of 4 is refused.
  const Case cases[] = {
      {"sound", [](Choice&, bestand::Room&) {}, ""},
      {"name 38", [](Choice& c, bestand::Room&) { c.name = std::string(38, 'x'); }, ""},
      {"name 39", [](Choice& c, bestand::Room&) { c.name = std::string(39, 'x'); }, naming},
      {"25 walls",
       [](Choice& c, bestand::Room& r) {
         while (r.walls.size() < 25) r.walls.push_back(r.walls.back()), c.walls.push_back(c.walls.back());
       },
       naming},
      {"open room with slab",
       [](Choice&, bestand::Room& r) { r.closed = false; },
       "Platten benötigen eine geschlossene Raumkontur."},
      {"corner pulled onto the next",
       [](Choice& c, bestand::Room&) {
         // Moves corner 1 from x = 4 to x = 0.01, which leaves wall 0 only 0.01 long.
         c.walls[1].offset = {-3.99, 0};
       },
       "Wand zu kurz oder zu viele Öffnungen."},
      {"201 cuts",
       [](Choice& c, bestand::Room&) { c.walls[2].cuts.resize(201); },
       "Wand zu kurz oder zu viele Öffnungen."},
      {"door on 2 mm", with_cut(GapLabel::door, 1, 0.9, 0.002, 2.0), outside},
      {"window 1e-7 above the ceiling", with_cut(GapLabel::window, 1, 1, 1.4, 1.2000001), ""},
      {"window past the wall end", with_cut(GapLabel::window, 3.5, 0.6, 1, 1), outside},
      {"open gap is not checked", with_cut(GapLabel::open, 3.5, 9, 9, 9), ""},
      {"undrawn wall is not checked",
       [&](Choice& c, bestand::Room& r) {
         // The same cut as in the refused row above; switching the wall off is what makes it
         // acceptable.
         with_cut(GapLabel::window, 3.5, 0.6, 1, 1)(c, r);
         c.walls[0].create = false;
         // Both plates go off too, so this row says nothing about a plate over an undrawn wall.
         c.slab = c.ceiling = false;
       },
       ""},
  };
  for (const Case& k : cases) {
    Choice c = choice();
    bestand::Room r = box();
    k.apply(c, r);
    auto v = validate_scan_room_contour(c, r, plain);
    // An empty text stands for acceptance; a refusal has to match its message exactly.
    EXPECT_EQ(v ? std::string() : v.error().text, k.expected) << k.name;
  }
}

// Clockwise in the scan, as rooms are derived: the wall material lies to the left of a → b.
bestand::Room clockwise_box() {
  bestand::Room r = box();
  const bestand::Vec2 c[] = {{0, 0}, {0, 3}, {4, 3}, {4, 0}};
  // Only the end points are replaced. Wall 0 now runs up x = 0, so its left side is x < 0, outside
  // the room.
  for (int i = 0; i < 4; ++i) r.walls[i].a = c[i], r.walls[i].b = c[(i + 1) % 4];
  return r;
}

TEST(RoomContour, AxesHalfAThicknessOffTheFacesMeetAtTheCorners) {
  const Transform plain{1, {0, 0}, {0, 0}, 0, 0, false};
  Choice c = choice();
  // One wall differs in thickness, so an axis moved by its neighbour's thickness would miss the
  // expected corner.
  c.walls[0].thick = 0.4;
  auto d = area_plan_contour(c, clockwise_box(), plain).value();
  ASSERT_EQ(d.axes.size(), 4u);
  // Wall 0 runs along plan x = 0 from y 0 to −3: its axis lies 0.2 outside, the others 0.12.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(d.axes[i].b, d.axes[(i + 1) % 4].a) << i;
  // The first corner takes x from wall 0 (half of 0.4) and y from wall 3 (half of 0.24). The y is
  // positive because the plan flips the scan's y axis, which puts the outside of wall 3 above
  // zero.
  EXPECT_NEAR(d.axes[0].a.x, -0.2, 1e-12);
  EXPECT_NEAR(d.axes[0].a.y, 0.12, 1e-12);
  EXPECT_NEAR(d.axes[1].a.y, -3.12, 1e-12);
  EXPECT_NEAR(d.axes[1].b.x, 4.12, 1e-12);
  // Start and width count from the scanned corner, not from the joined axis that begins at y =
  // 0.12: 1 gives y = -1, and 1 + 0.9 gives -1.9. With the same thickness of 0.4 the segment lies
  // on the wall's axis.
  auto door = opening_segment(
      Cut{std::nullopt, GapLabel::door, 1, 0.9, 0, 2, std::nullopt}, clockwise_box().walls[0], plain, 0.4);
  EXPECT_NEAR(door.a.y, -1, 1e-12);
  EXPECT_NEAR(door.b.y, -1.9, 1e-12);
  EXPECT_NEAR(door.a.x, d.axes[0].a.x, 1e-12);
  // Placed at twice the size, the axes still lie 0.12 m off in the plan.
  const Transform doubled{2, {0, 0}, {0, 0}, 0, 0, false};
  // The face at x = 4 lands at 8 and the axis at 8.12. Had the thickness been scaled as well, it
  // would be 8.24.
  auto big = area_plan_contour(choice(), clockwise_box(), doubled).value();
  EXPECT_NEAR(big.axes[0].a.x, -0.12, 1e-12);
  EXPECT_NEAR(big.axes[1].b.x, 8.12, 1e-12);
}

TEST(RoomContour, AxisRefusalsPassThrough) {
  const Transform plain{1, {0, 0}, {0, 0}, 0, 0, false};
  const Transform doubled{2, {0, 0}, {0, 0}, 0, 0, false};
  const std::string thickness = "Für jede Wand eine zulässige Dicke angeben.";
  struct Case {
    const char* name;
    bestand::Room room;
    const Transform* t;
    double thick;
    std::string expected;
  };
  // In the last row the walls of box() run the other way round, so the side to the left of a → b
  // is the inside of the room, and the offset contour is refused.
  const Case cases[] = {
      {"3 cm at scale 1", clockwise_box(), &plain, 0.03, ""},
      // The thickness is checked in scan units: 3 cm at twice the size is 1.5 cm in the scan.
      {"3 cm at scale 2", clockwise_box(), &doubled, 0.03, thickness},
      {"2.1 m at scale 1", clockwise_box(), &plain, 2.1, thickness},
      {"counter-clockwise faces", box(), &plain, 0.24, "Die versetzte Wandkontur überschneidet sich."},
  };
  for (const Case& k : cases) {
    Choice c = choice();
    // Keeps the plates in step with the room, so an open room added as a row would not stop at the
    // plate message before its axes are reached.
    c.slab = c.ceiling = k.room.closed;
    for (auto& w : c.walls) w.thick = k.thick;
    auto d = area_plan_contour(c, k.room, *k.t);
    EXPECT_EQ(d ? std::string() : d.error().text, k.expected) << k.name;
    if (d) {
      EXPECT_EQ(d->axes.size(), 4u) << k.name;
    }
  }
  // A refused choice gives only the validation's text.
  Choice named = choice();
  // One character over the accepted length. Everything else would give axes, so the text can only
  // come from the validation that runs before them.
  named.name = std::string(39, 'x');
  auto refused = area_plan_contour(named, clockwise_box(), plain);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Bezeichnung, Wandanzahl und Höhe prüfen.");
}

}  // namespace
