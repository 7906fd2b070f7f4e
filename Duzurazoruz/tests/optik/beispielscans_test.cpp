// The synthetic example scans: their counts, first point, the openings left free, and determinism.
#include <gtest/gtest.h>

#include <cmath>

#include "Duzurazoruz/src/optik/beispiel/beispielscans.hpp"

namespace {
using namespace duzurazoruz;

TEST(ExampleScans, CornerRoomCountsAndDeterminism) {
  const auto room = optik::make_corner_room_scan();
  EXPECT_EQ(room.size(), 28'173u);  // 9,401 front, 7,171 side, 9,801 floor, 1,800 clutter
  EXPECT_EQ(room.front().record, 1u);
  EXPECT_EQ(room.back().record, 28'173u);
  EXPECT_EQ(room, optik::make_corner_room_scan());
  // The front wall leans: its top row stands 0.0672 m further in y than its foot.
  const std::uint32_t front = 1u | (169u << 8) | (156u << 16) | (135u << 24);
  double top = 0, foot = 0;
  int tops = 0, feet = 0;
  for (const auto& p : room) {
    if (p.colour != front) continue;
    if (p.z > 2.62) top += p.y, ++tops;
    if (p.z < -0.14) foot += p.y, ++feet;
  }
  ASSERT_EQ(tops, 151);
  ASSERT_EQ(feet, 151);
  EXPECT_NEAR(top / tops - foot / feet, 70 * 0.04 * 0.024, 0.0005);
}

TEST(ExampleScans, ApartmentFirstPointAndDoor) {
  const auto flat = optik::make_apartment_scan();
  const auto& first = flat.front();
  const double length = std::hypot(6.06, 0.2);
  ASSERT_EQ(std::lround(length / 0.048), 126);
  EXPECT_NEAR(first.x, 6.06 * 0.5 / 126 + 0.00115 * std::sin(1.203 * 37), 1e-12);
  EXPECT_NEAR(first.y, 0.2 * 0.5 / 126 + 0.00115 * std::sin(1.203 * (37 + 19)), 1e-12);
  EXPECT_NEAR(first.z, 2.85 * 0.5 / 59 + 0.13 + 0.00115 * std::sin(1.203 * (37 + 38)), 1e-12);
  for (std::size_t i = 0; i < flat.size(); ++i) ASSERT_EQ(flat[i].record, i + 1);
  // The door of wall 1 of the first room (from (6.06, 0.2) to (6.28, 4.32)) leaves no wall point below 2.15 m
  // between 1.0 m and 1.95 m along it.
  const double dx = 6.28 - 6.06, dy = 4.32 - 0.2, len = std::hypot(dx, dy);
  std::size_t in_door = 0, beside = 0;
  for (const auto& p : flat) {
    const double rx = p.x - 6.06, ry = p.y - 0.2;
    const double along = (rx * dx + ry * dy) / len, off = std::abs(rx * dy - ry * dx) / len;
    if (off > 0.01 || p.z - 0.13 > 2.1 || p.z < 0.2) continue;
    if (along > 1.01 && along < 1.94) ++in_door;
    if (along > 1.96 && along < 2.5) ++beside;
  }
  EXPECT_EQ(in_door, 0u);
  EXPECT_GT(beside, 100u);
  EXPECT_EQ(flat, optik::make_apartment_scan());
}

}  // namespace
