// The plan geometry of as-built walls: wall axes half a thickness behind the faces with every refusal, a
// point in wall coordinates, the lean of a face, outline areas and corners, base lines and leftover planes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Duzurazoruz/src/bestand/kontur/rooms.hpp"
#include "Duzurazoruz/src/bestand/kontur/spans.hpp"

namespace {
using namespace duzurazoruz::bestand;

// A wall from a to b whose plumb face looks to the right of a → b, where the scanner stood.
Wall wall(Vec2 a, Vec2 b) {
  Wall w;
  w.a = a;
  w.b = b;
  const double l = std::hypot(b[0] - a[0], b[1] - a[1]);
  w.plane.normal = {(b[1] - a[1]) / l, -(b[0] - a[0]) / l, 0};
  w.plane.origin = {a[0], a[1], 0};
  return w;
}

Room room(std::vector<Vec2> corners, bool closed) {
  Room r;
  r.closed = closed;
  const std::size_t n = corners.size(), walls = closed ? n : n - 1;
  for (std::size_t i = 0; i < walls; ++i) r.walls.push_back(wall(corners[i], corners[(i + 1) % n]));
  return r;
}

void expect_axis(const AxisSegment& got, const AxisSegment& want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST(WallAxes, ClosedAndOpenRooms) {
  // Clockwise, faces looking in: the axes lie 10 cm outside the measured faces.
  const Room closed = room({{0, 0}, {0, 3}, {4, 3}, {4, 0}}, true);
  auto axes = offset_wall_axes(closed, {0.2, 0.2, 0.2, 0.2});
  ASSERT_TRUE(axes) << axes.error().text;
  ASSERT_EQ(axes->size(), 4u);
  expect_axis((*axes)[0], {-0.1, -0.1, -0.1, 3.1});
  expect_axis((*axes)[1], {-0.1, 3.1, 4.1, 3.1});
  expect_axis((*axes)[2], {4.1, 3.1, 4.1, -0.1});
  expect_axis((*axes)[3], {4.1, -0.1, -0.1, -0.1});
  // Open: two joints; the run starts and ends at the moved face ends, each wall its own thickness.
  const Room open = room({{0, 0}, {0, 3}, {4, 3}, {4, 0}}, false);
  axes = offset_wall_axes(open, {0.2, 0.4, 0.3});
  ASSERT_TRUE(axes) << axes.error().text;
  ASSERT_EQ(axes->size(), 3u);
  expect_axis((*axes)[0], {-0.1, 0, -0.1, 3.2});
  expect_axis((*axes)[1], {-0.1, 3.2, 4.15, 3.2});
  expect_axis((*axes)[2], {4.15, 3.2, 4.15, 0});
}

TEST(WallAxes, Refusals) {
  const std::string thickness = "Für jede Wand eine zulässige Dicke angeben.";
  const Room square = room({{0, 0}, {0, 3}, {4, 3}, {4, 0}}, true);
  Room gap = square;
  gap.walls[1].a[0] += 0.0001;
  const double shallow = 4 * std::numbers::pi / 180, flat = 2 * std::numbers::pi / 180;
  struct Case {
    const char* name;
    Room room;
    std::vector<double> thickness;
    std::string text;
  };
  const Case cases[] = {
      {"too thick", square, {0.2, 0.2, 2.01, 0.2}, thickness},
      {"too thin", square, {0.2, 0.2, 0.019, 0.2}, thickness},
      {"one too few", square, {0.2, 0.2, 0.2}, thickness},
      {"open corner", gap, {0.2, 0.2, 0.2, 0.2}, "Offene Ecke in der Wandfolge."},
      {"2° apart",
       room({{0, 0}, {3, 0}, {6, 3 * std::tan(flat)}}, false),
       {0.2, 0.2},
       "Fast parallele Nachbarflächen. Den Anschluss von Hand prüfen."},
      // Offsets of 0.1 and 0.5 m meet about 5.7 m from the corner.
      {"4° apart",
       room({{0, 0}, {3, 0}, {6, 3 * std::tan(shallow)}}, false),
       {0.2, 1.0},
       "Die Achsen laufen an der Ecke zu weit auseinander."},
      {"niche",
       room({{0, 0}, {0, 3}, {-0.1, 3}}, false),
       {0.2, 0.2},
       "Die Wanddicke schließt die Nische. Dicke oder Ecke prüfen."},
      // Counter-clockwise, the faces looking out: the outline of the axes runs the wrong way round.
      {"turned",
       room({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, true),
       {0.2, 0.2, 0.2, 0.2},
       "Die versetzte Wandkontur überschneidet sich."},
  };
  for (const Case& c : cases) {
    auto axes = offset_wall_axes(c.room, c.thickness);
    ASSERT_FALSE(axes) << c.name;
    EXPECT_EQ(axes.error().text, c.text) << c.name;
  }
  EXPECT_TRUE(offset_wall_axes(square, {0.02, 2, 0.2, 0.2}));
}

TEST(WallSpans, CoordinatesLeanAndOutline) {
  Wall w = wall({1, 1}, {4, 5});  // 5 m long, along (0.6, 0.8)
  EXPECT_DOUBLE_EQ(span_length_2d(w), 5);
  const Vec3 local = wall_local_coordinates(w, {1 + 0.6 * 2 - 0.8 * 0.5, 1 + 0.8 * 2 + 0.6 * 0.5, 1.7}, 0.2);
  EXPECT_NEAR(local[0], 2, 1e-12);
  EXPECT_NEAR(local[1], 1.5, 1e-12);
  EXPECT_NEAR(local[2], 0.5, 1e-12);  // left of a → b
  EXPECT_EQ(wall_lean_per_metre(w), 0.0);
  // A face tilted back by 1° moves away from the room, to the left, by tan 1° per metre.
  const double tilt = std::numbers::pi / 180;
  Wall straight = wall({0, 0}, {1, 0});
  straight.plane.normal = {0, -std::cos(tilt), std::sin(tilt)};
  EXPECT_NEAR(wall_lean_per_metre(straight), std::tan(tilt), 1e-15);
  Wall along = straight;
  along.plane.normal = {1, 0, 0};  // no face across the span
  EXPECT_EQ(wall_lean_per_metre(along), 0.0);

  EXPECT_EQ(shoelace_area({{0, 0}, {1, 0}}), 0.0);
  EXPECT_DOUBLE_EQ(shoelace_area({{0, 0}, {4, 0}, {4, 3}, {0, 3}}), 12);
  EXPECT_DOUBLE_EQ(shoelace_area({{0, 0}, {0, 3}, {4, 3}, {4, 0}}), -12);
  Room r = room({{0, 0}, {0, 3}, {4, 3}, {4, 0}}, true);
  EXPECT_EQ(room_corner_points(r), (std::vector<Vec2>{{0, 0}, {0, 3}, {4, 3}, {4, 0}}));
  EXPECT_EQ(room_area(r), 12.0);
  r.closed = false;
  EXPECT_FALSE(room_area(r));

  // The base line starts where the end witness, moved along the normal, meets the face at that height.
  Wall leaning = straight;
  leaning.plane.origin = {0, 0, 0};
  leaning.ends[0].xyz = {0.3, -0.4, 2};
  const auto lines = wall_base_lines({leaning}, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].point[0], 0.3, 1e-12);
  EXPECT_NEAR(lines[0].point[1], std::tan(tilt), 1e-12);
  EXPECT_EQ(lines[0].direction, (Vec2{1, 0}));

  EXPECT_EQ(unused_plane_numbers(6, {1, 3}, {4}), (std::vector<std::uint64_t>{2, 4, 6}));
  EXPECT_TRUE(unused_plane_numbers(0, {}, {}).empty());
}

}  // namespace
