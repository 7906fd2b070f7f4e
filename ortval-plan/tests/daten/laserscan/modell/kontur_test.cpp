// A kept room's corrected contour: corner offsets through the placement and back, the wall and opening
// checks in their order, and the wall axes joined at the corners.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"

namespace {
using namespace ortval::laserscan::modell;
namespace bestand = duzurazoruz::bestand;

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

Choice choice() {
  Choice c{true, "Küche", 2.6, true, true, 0.2, 0.18, {}, {}};
  for (int i = 0; i < 4; ++i) c.walls.push_back(Shape{true, {}, 0.24, {}});
  return c;
}

const Transform turned{1.05, {1, 2}, {10, 20}, 30, 0, false};

TEST(RoomContour, OffsetsMoveCornersInThePlan) {
  const bestand::Vec2 p{3.5, -1.25};
  auto back = shift_scan_point(turned, p, {0, 0});
  EXPECT_NEAR(back[0], p[0], 1e-12);
  EXPECT_NEAR(back[1], p[1], 1e-12);
  Choice c = choice();
  c.walls[1].offset = {0.1, -0.2};
  auto room = validate_scan_room_contour(c, box(), turned).value();
  // Corner 1 is the end of wall 0 and the start of wall 1; in the plan it moved by the offset.
  for (const auto& q : {room.walls[0].b, room.walls[1].a}) {
    auto moved = place_scan_point(turned, q[0], q[1]);
    auto was = place_scan_point(turned, 4, 0);
    EXPECT_NEAR(moved.x - was.x, 0.1, 1e-9);
    EXPECT_NEAR(moved.y - was.y, -0.2, 1e-9);
  }
  EXPECT_NEAR(room.walls[2].a[0], 4, 1e-12);
  EXPECT_NEAR(room.walls[2].a[1], 3, 1e-12);
}

TEST(RoomContour, ChecksInOrder) {
  const Transform plain{1, {0, 0}, {0, 0}, 0, 0, false};
  const std::string naming = "Bezeichnung, Wandanzahl und Höhe prüfen.";
  const std::string outside = "Öffnung außerhalb der Wand. Abstand, Breite, Brüstung und Höhe prüfen.";
  auto with_cut = [](GapClass label, double start, double width, double sill, double height) {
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
         c.walls[1].offset = {-3.99, 0};
       },
       "Wand zu kurz oder zu viele Öffnungen."},
      {"201 cuts",
       [](Choice& c, bestand::Room&) { c.walls[2].cuts.resize(201); },
       "Wand zu kurz oder zu viele Öffnungen."},
      {"door on 2 mm", with_cut(GapClass::door, 1, 0.9, 0.002, 2.0), outside},
      {"window 1e-7 above the ceiling", with_cut(GapClass::window, 1, 1, 1.4, 1.2000001), ""},
      {"window past the wall end", with_cut(GapClass::window, 3.5, 0.6, 1, 1), outside},
      {"open gap is not checked", with_cut(GapClass::open, 3.5, 9, 9, 9), ""},
      {"undrawn wall is not checked",
       [&](Choice& c, bestand::Room& r) {
         with_cut(GapClass::window, 3.5, 0.6, 1, 1)(c, r);
         c.walls[0].create = false;
         c.slab = c.ceiling = false;
       },
       ""},
  };
  for (const Case& k : cases) {
    Choice c = choice();
    bestand::Room r = box();
    k.apply(c, r);
    auto v = validate_scan_room_contour(c, r, plain);
    EXPECT_EQ(v ? std::string() : v.error().text, k.expected) << k.name;
  }
}

TEST(RoomContour, AxesHalfAThicknessOffTheFacesMeetAtTheCorners) {
  const Transform plain{1, {0, 0}, {0, 0}, 0, 0, false};
  Choice c = choice();
  c.walls[0].thick = 0.4;
  auto d = area_plan_contour(c, box(), plain).value();
  ASSERT_EQ(d.axes.size(), 4u);
  // Wall 0 runs along plan y = 0 from x 0 to 4: its axis lies 0.2 off, the others 0.12.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(d.axes[i].b, d.axes[(i + 1) % 4].a) << i;
  EXPECT_NEAR(std::abs(d.axes[0].a.y), 0.2, 1e-12);
  EXPECT_NEAR(std::abs(d.axes[1].a.x - 4), 0.12, 1e-12);
  auto door = opening_segment(
      Cut{std::nullopt, GapClass::door, 1, 0.9, 0, 2, std::nullopt}, box().walls[0], plain, 0.4);
  EXPECT_NEAR(door.a.x, 1, 1e-12);
  EXPECT_NEAR(door.b.x, 1.9, 1e-12);
  EXPECT_NEAR(door.a.y, d.axes[0].a.y, 1e-12);
}

}  // namespace
