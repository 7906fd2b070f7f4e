// Snapping priorities, crossings of segments and circles, the grid, and picking.
#include "ortval-plan/src/kern/snap.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval::kern;

Item seg(std::uint32_t id, Kind kind, Pt a, Pt b, std::uint32_t host = 0) {
  Item it;
  it.id = id;
  it.kind = kind;
  it.a = a;
  it.b = b;
  it.host = host;
  it.thick = 0.24;
  it.height = 3.0;
  return it;
}

TEST(Snap, Priorities) {
  // An end point wins over a nearer middle.
  Items items = {seg(1, Kind::wall, {0, 0}, {4, 0}), seg(2, Kind::wall, {0.1, -2}, {0.1, 2})};
  SnapPoint s = find_snap_point(items, 0.08, 0.02, 0.12, 0.1, false, 0);
  EXPECT_EQ(s.label, "Endpunkt");
  EXPECT_EQ(s.point, (Pt{0, 0}));
  // Two end points at the same distance: the first met.
  Items pair = {seg(1, Kind::line, {0, 0}, {2, 0}), seg(2, Kind::line, {0, 0.2}, {2, 0.2})};
  EXPECT_EQ(find_snap_point(pair, 0, 0.1, 0.12, 0, false, 0).point, (Pt{0, 0}));
  // Crossing axes with neither end nor middle in reach.
  Items cross = {seg(1, Kind::wall, {0, 0}, {10, 0}), seg(2, Kind::wall, {3, -5}, {3, 15})};
  s = find_snap_point(cross, 3.05, 0.05, 0.12, 0.1, false, 0);
  EXPECT_EQ(s.label, "Schnittpunkt");
  EXPECT_NEAR(s.point.x, 3, 1e-12);
  EXPECT_NEAR(s.point.y, 0, 1e-12);
  Items parallel = {seg(1, Kind::wall, {0, 0}, {10, 0}), seg(2, Kind::wall, {0, 0.1}, {10, 0.1})};
  EXPECT_EQ(find_snap_point(parallel, 3, 0.05, 0.12, 0, false, 0).label, "Kante");
  // With the crossing wall left out, its crossing and its hosted door are gone too.
  Items hosted = {seg(1, Kind::wall, {0, 0}, {10, 0}),
                  seg(2, Kind::wall, {3, -5}, {3, 5}),
                  seg(3, Kind::door, {3, 1}, {3, 2}, 2)};
  EXPECT_EQ(find_snap_point(hosted, 3.05, 1.5, 0.12, 0, true, 2).label, "Frei");
  EXPECT_EQ(find_snap_point(hosted, 3.05, 1.5, 0.12, 0, false, 0).label, "Mitte");
}

TEST(Snap, CirclesLightsGrid) {
  Items circle = {seg(1, Kind::circle, {0, 0}, {1, 0})};
  EXPECT_EQ(find_snap_point(circle, 0.05, 0, 0.12, 0, false, 0).label, "Mitte");
  EXPECT_EQ(find_snap_point(circle, 0.0, 1.05, 0.12, 0, false, 0).label, "Kante");
  // Rim crossing a line, far from the line's ends and middle.
  Items rim = {seg(1, Kind::circle, {0, 0}, {1, 0}), seg(2, Kind::line, {-5, 0.6}, {15, 0.6})};
  SnapPoint s = find_snap_point(rim, 0.8, 0.62, 0.12, 0, false, 0);
  EXPECT_EQ(s.label, "Schnittpunkt");
  EXPECT_NEAR(s.point.x, 0.8, 1e-9);
  EXPECT_NEAR(s.point.y, 0.6, 1e-9);
  Items light = {seg(1, Kind::light, {2, 2}, {2, 2})};
  EXPECT_EQ(find_snap_point(light, 2.05, 2, 0.12, 0, false, 0).label, "Endpunkt");
  s = find_snap_point({}, 1.04, 3.02, 0.12, 0.1, false, 0);
  EXPECT_EQ(s.label, "Raster");
  EXPECT_EQ(s.point, (Pt{10 * 0.1, 30 * 0.1}));
  EXPECT_EQ(find_snap_point({}, 100000.6, 0, 0.12, 1.0, false, 0).label, "Frei");
  // A radius that is not a number counts as 0: only exact hits.
  EXPECT_EQ(find_snap_point(light, 2.05, 2, std::nan(""), 0, false, 0).label, "Frei");
  EXPECT_EQ(find_snap_point(light, 2, 2, std::nan(""), 0, false, 0).label, "Endpunkt");
}

TEST(Pick, OpeningsWinThenNearerThenLater) {
  Items items = {seg(1, Kind::wall, {0, 0}, {6, 0}), seg(2, Kind::window, {2, 0}, {3, 0}, 1)};
  EXPECT_EQ(pick_item(items, 2.5, 0.05, 0.05), 2u);
  EXPECT_EQ(pick_item(items, 5, 0.1, 0.0), 1u);  // within half the wall's thickness
  EXPECT_EQ(pick_item(items, 5, 1, 0.1), std::nullopt);
  Items lines = {seg(1, Kind::line, {0, 0}, {1, 0}), seg(2, Kind::line, {0, 0}, {1, 0})};
  EXPECT_EQ(pick_item(lines, 0.5, 0, 0.1), 2u);
}

}  // namespace
