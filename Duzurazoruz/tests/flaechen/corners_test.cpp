// Corner points of the synthetic room's measuring surfaces, and the refusals of bad surface evidence.
#include <gtest/gtest.h>

#include <cmath>

#include "Duzurazoruz/src/flaechen/eckpunkt/corners.hpp"
#include "Duzurazoruz/tests/flaechen/support/room.hpp"

namespace {
using namespace duzurazoruz::flaechen;
using duzurazoruz::flaechen::testing::room;

TEST(SurfaceCorners, EightRoomCornersWithWallGaps) {
  const auto r = room();
  // The noise stays within 3.4 mm of each face, inside the 1 cm tolerance, so the six faces come
  // out as six surfaces despite the 5 % outliers.
  const auto surfaces = find_measuring_surfaces(r.points, 0.01, 24, nullptr).value();
  ASSERT_EQ(surfaces.size(), 6u);
  auto corners = find_surface_corners(surfaces, r.points);
  ASSERT_TRUE(corners) << corners.error().text;
  // Opposite faces are parallel: of the 20 triples only the 8 room corners stand.
  ASSERT_EQ(corners->size(), 8u);
  for (const SurfaceCorner& c : *corners) {
    for (int a = 0; a < 3; ++a) {
      const double size = a == 0 ? 4 : a == 1 ? 3 : 2.5;
      // Each coordinate must lie within 5 mm of either end of the room on its axis: z = 2.498
      // passes as 2 mm from the ceiling.
      EXPECT_LT(std::min(std::fabs(c.point[a]), std::fabs(c.point[a] - size)), 0.005);
    }
    for (int n = 0; n < 3; ++n) {
      EXPECT_LE(c.distance[n], 0.09);
      // Corner surfaces count from 1, so 1 is taken off to index the list; corner_vertical_gap
      // below takes the index from 0.
      const SurfaceProof& f = surfaces[c.surfaces[n] - 1];
      const bool steep = std::fabs(f.normal[2]) < 0.5;
      // The wall points stop 5 cm short of floor and ceiling.
      if (steep)
        EXPECT_NEAR(c.vertical_gap[n], 0.05, 0.01);
      else
        EXPECT_EQ(c.vertical_gap[n], 0.0);
      EXPECT_EQ(corner_vertical_gap(c, c.surfaces[n] - 1), c.vertical_gap[n]);
    }
  }
  EXPECT_FALSE(corner_vertical_gap((*corners)[0], 24));
  // A floor whose extent stops short of one side loses the corners there.
  auto shrunk = surfaces;
  // The ceiling's normal is just as upright; its origin near z = 2.5 keeps it out, so only the
  // floor is cut to 1 m along u.
  for (auto& f : shrunk)
    if (std::fabs(f.normal[2]) > 0.9 && f.origin[2] < 1) f.u_max = f.u_min + 1;
  EXPECT_LT(find_surface_corners(shrunk, r.points)->size(), 8u);
}

TEST(SurfaceCorners, Refusals) {
  const auto r = room();
  const auto surfaces = find_measuring_surfaces(r.points, 0.01, 3, nullptr).value();
  // Two surfaces form no triple, which gives an empty list and not an error.
  EXPECT_TRUE(find_surface_corners({surfaces[0], surfaces[1]}, r.points)->empty());
  EXPECT_EQ(find_surface_corners({surfaces[0], surfaces[0], surfaces[1]}, r.points).error().text,
            "Doppelte Stützung eines Eckpunkts.");
  auto missing = r.points;
  // The proof still names this record, but the cloud no longer holds it.
  missing.erase(std::find_if(
      missing.begin(), missing.end(), [&](const auto& p) { return p.record == surfaces[1].ids[3]; }));
  EXPECT_EQ(find_surface_corners(surfaces, missing).error().text, "Messung für die Ecke fehlt.");
  auto moved = r.points;
  // Shifting all three axes moves the point about 5 cm off its plane whichever face surfaces[2]
  // is, five times the tolerance.
  for (auto& p : moved)
    if (p.record == surfaces[2].ids[0]) p.x += 0.05, p.y += 0.05, p.z += 0.05;
  EXPECT_EQ(find_surface_corners(surfaces, moved).error().text, "Messung liegt außerhalb der Ebene.");
  auto broken = r.points;
  broken[7].z = std::nan("");
  EXPECT_EQ(find_surface_corners(surfaces, broken).error().text, "Ungültiger Messpunkt in der Eckprüfung.");
  // The 25 copies are duplicates too, yet the other text is expected: the count has to be refused
  // before duplicates are looked for.
  EXPECT_EQ(find_surface_corners(std::vector<SurfaceProof>(25, surfaces[0]), r.points).error().text,
            "Die Messpunkte oder der Suchabstand passen nicht zur Flächenprüfung.");
}

}  // namespace
