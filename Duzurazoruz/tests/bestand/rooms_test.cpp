// Rooms from the measuring surfaces of a rectangular room: one closed contour with its corners from the wall
// planes, floor level and height from floor and ceiling, a window in one wall, and the unused surfaces.
#include <gtest/gtest.h>

#include <cmath>

#include "Duzurazoruz/src/bestand/kontur/rooms.hpp"

namespace {
using namespace duzurazoruz::bestand;
using duzurazoruz::wolke::CloudPoint;

struct Scene {
  std::vector<std::vector<CloudPoint>> clouds;  // kept alive for the entries' references
  std::vector<WallCandidate> walls, horizontal;
};

WallCandidate entry(Scene& s, std::uint64_t face, Vec3 normal, Vec3 origin, std::vector<CloudPoint> points) {
  s.clouds.push_back(std::move(points));
  WallCandidate e;
  e.surface.face = face;
  e.surface.normal = normal;
  e.surface.origin = origin;
  e.surface.support = s.clouds.back().size();
  for (const auto& p : s.clouds.back()) e.points.push_back(&p);
  return e;
}

// Walls 4 × 3 m and 2.5 m high, each stopping 5 cm short of the corners; a window in the first one.
Scene rectangle_room() {
  Scene s;
  std::uint64_t record = 0;
  const double size[2] = {4, 3};
  const Vec3 normals[4] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
  const Vec3 origins[4] = {{2, 0, 1.25}, {4, 1.5, 1.25}, {2, 3, 1.25}, {0, 1.5, 1.25}};
  for (int w = 0; w < 4; ++w) {
    std::vector<CloudPoint> pts;
    const double length = size[w % 2];
    for (double t = 0.05; t <= length - 0.05 + 1e-9; t += 0.02)
      for (double z = 0; z <= 2.5 + 1e-9; z += 0.02) {
        if (w == 0 && t > 1 && t < 2 && z > 0.9 && z < 2.1) continue;  // the window
        const double x = w == 0 ? t : w == 1 ? 4 : w == 2 ? 4 - t : 0;
        const double y = w == 0 ? 0 : w == 1 ? t : w == 2 ? 3 : 3 - t;
        pts.push_back(CloudPoint{x, y, z, ++record, 0, 0});
      }
    s.walls.push_back(entry(s, std::uint64_t(w + 1), normals[w], origins[w], std::move(pts)));
  }
  for (int level = 0; level < 2; ++level) {
    std::vector<CloudPoint> pts;
    for (double x = 0.1; x < 3.95; x += 0.1)
      for (double y = 0.1; y < 2.95; y += 0.1) pts.push_back(CloudPoint{x, y, 2.5 * level, ++record, 0, 0});
    s.horizontal.push_back(entry(
        s, std::uint64_t(5 + level), {0, 0, level ? -1.0 : 1.0}, {2, 1.5, 2.5 * level}, std::move(pts)));
  }
  return s;
}

TEST(RoomContours, RectangleWithFloorCeilingAndWindow) {
  Scene s = rectangle_room();
  auto r = derive_room_contours(s.walls, s.horizontal, 8, {7});
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(r->rooms.size(), 1u);
  const Room& room = r->rooms[0];
  EXPECT_TRUE(room.closed);
  ASSERT_EQ(room.walls.size(), 4u);
  EXPECT_NEAR(room.floor, 0, 1e-9);
  EXPECT_NEAR(room.height, 2.5, 1e-9);
  ASSERT_TRUE(room.base && room.ceiling);
  EXPECT_EQ(room.base->face, 5u);
  EXPECT_EQ(room.ceiling->face, 6u);
  for (const Wall& w : room.walls) {
    EXPECT_TRUE(std::fabs(w.a[0]) < 1e-9 || std::fabs(w.a[0] - 4) < 1e-9) << w.a[0];
    EXPECT_TRUE(std::fabs(w.a[1]) < 1e-9 || std::fabs(w.a[1] - 3) < 1e-9) << w.a[1];
    EXPECT_EQ(w.height, room.height);
    EXPECT_EQ(w.gaps.size(), w.plane.face == 1 ? 1u : 0u) << w.plane.face;
  }
  EXPECT_NEAR(*room_area(room), 12, 1e-9);
  // Surface 7 is used by no room; 8 is excluded (position 7).
  EXPECT_EQ(r->leftover, (std::vector<std::uint64_t>{7}));
}

TEST(RoomContours, WithoutFloorAndRefusals) {
  Scene s = rectangle_room();
  auto r = derive_room_contours(s.walls, {}, 4, {});
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_FALSE(r->rooms[0].base);
  EXPECT_NEAR(r->rooms[0].floor, 0, 0.03);  // the walls' median low
  const std::string text =
      "Mindestens zwei benachbarte, ausreichend hohe Wandflächen und den Boden erfassen. Überlappungen und "
      "Messlücken prüfen.";
  EXPECT_EQ(derive_room_contours({s.walls[0]}, s.horizontal, 6, {}).error().text, text);
  // Two opposite walls never join: no chain, no room.
  EXPECT_EQ(derive_room_contours({s.walls[0], s.walls[2]}, s.horizontal, 6, {}).error().text, text);
  EXPECT_EQ(quantile({3, 1, 2}, 0.5), 2);
  EXPECT_EQ(quantile({1, 2, 3, 4}, 0.5), 3);  // index 1.5 rounds away from zero
  EXPECT_TRUE(point_in_polygon(std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0.5, 0.5}));
  EXPECT_FALSE(point_in_polygon(std::vector<Vec2>{}, {0.5, 0.5}));
}

}  // namespace

#include "Duzurazoruz/src/bestand/kontur/as_built.hpp"
#include "Duzurazoruz/tests/flaechen/support/room.hpp"

namespace {

// The whole way on the synthetic scan: surfaces searched in the points, then the room against the
// generating box 4 × 3 × 2.5 m.
TEST(AsBuiltRooms, SyntheticScanGivesItsGeneratingRoom) {
  const auto scan = duzurazoruz::flaechen::testing::room();
  const auto surfaces =
      duzurazoruz::flaechen::find_measuring_surfaces(scan.points, 0.01, 24, nullptr).value();
  auto r = derive_scan_contour(scan.points, surfaces, {});
  ASSERT_TRUE(r) << r.error().text;
  ASSERT_EQ(r->rooms.size(), 1u);
  const Room& room = r->rooms[0];
  EXPECT_TRUE(room.closed);
  ASSERT_EQ(room.walls.size(), 4u);
  for (const Wall& w : room.walls) {
    EXPECT_LT(std::min(std::fabs(w.a[0]), std::fabs(w.a[0] - 4)), 0.005);
    EXPECT_LT(std::min(std::fabs(w.a[1]), std::fabs(w.a[1] - 3)), 0.005);
  }
  EXPECT_NEAR(*room_area(room), 12, 0.05);
  EXPECT_NEAR(room.floor, 0, 0.005);
  EXPECT_NEAR(room.height, 2.5, 0.01);
  EXPECT_TRUE(r->leftover.empty());
  // Excluding the floor leaves the walls' median low as the floor level.
  std::size_t floor = 0;
  for (std::size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i].normal[2] > 0.9 && surfaces[i].origin[2] < 1) floor = i;
  auto without = derive_scan_contour(scan.points, surfaces, {floor});
  ASSERT_TRUE(without);
  EXPECT_FALSE(without->rooms[0].base && without->rooms[0].base->face == floor + 1);
  auto missing = scan.points;
  missing.erase(std::find_if(
      missing.begin(), missing.end(), [&](const auto& p) { return p.record == surfaces[0].ids[0]; }));
  EXPECT_EQ(derive_scan_contour(missing, surfaces, {}).error().text, "Messpunkt fehlt im Ausgangsscan.");
  // A point found on two surfaces is named with both, not taken for a missing one.
  auto twice = surfaces;
  twice.push_back(surfaces[0]);
  EXPECT_EQ(derive_scan_contour(scan.points, twice, {}).error().text,
            "Der Messpunkt " + std::to_string(surfaces[0].ids[0]) + " stützt die Messflächen 1 und " +
                std::to_string(twice.size()) +
                ". Ein Punkt darf nur eine Fläche stützen; die Flächen neu suchen.");
  EXPECT_EQ(derive_scan_contour(scan.points, {}, {}).error().text, "Messflächen oder Punkte prüfen.");
}

}  // namespace
