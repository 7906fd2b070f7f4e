// Snapping priorities, crossings of segments and circles, the grid, and picking.
#include "ortval-plan/src/modell/kern/snap.hpp"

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
  // Within the crossing tolerance a line that just misses the rim touches it, and so do two circles.
  Items touch = {seg(1, Kind::circle, {0, 0}, {1, 0}), seg(2, Kind::line, {-5, 1 + 5e-9}, {15, 1 + 5e-9})};
  s = find_snap_point(touch, 0.05, 1.02, 0.12, 0, false, 0);
  EXPECT_EQ(s.label, "Schnittpunkt");
  EXPECT_NEAR(s.point.x, 0, 1e-12);
  Items rings = {seg(1, Kind::circle, {0, 0}, {1, 0}), seg(2, Kind::circle, {2 + 5e-9, 0}, {3 + 5e-9, 0})};
  s = find_snap_point(rings, 1.02, 0.05, 0.12, 0, false, 0);
  EXPECT_EQ(s.label, "Schnittpunkt");
  EXPECT_NEAR(s.point.x, 1, 1e-8);
  EXPECT_NEAR(s.point.y, 0, 1e-12);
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

TEST(ItemAtPoint, LastDrawnHitWins) {
  Items items = {seg(1, Kind::wall, {0, 0}, {6, 0}), seg(2, Kind::window, {2, 0}, {3, 0}, 1)};
  EXPECT_EQ(pick_item(items, 2.5, 0.05, 0.05), 2u);
  EXPECT_EQ(pick_item(items, 5, 0.12, 0.0), 1u);  // within half the wall's thickness
  EXPECT_EQ(pick_item(items, 5, 0.1201, 0.0), std::nullopt);
  EXPECT_EQ(pick_item(items, 5, 1, 0.1), std::nullopt);
  // The window wins over its host wall even when the wall is drawn after it.
  Items later_wall = {items[1], items[0]};
  EXPECT_EQ(pick_item(later_wall, 2.5, 0.05, 0.05), 2u);
  // Lines and dimensions get no thickness: only the tolerance counts.
  Items lines = {seg(1, Kind::line, {0, 0}, {1, 0}), seg(2, Kind::line, {0, 0}, {1, 0})};
  EXPECT_EQ(pick_item(lines, 0.5, 0, 0.1), 2u);
  EXPECT_EQ(pick_item(lines, 0.5, 0.11, 0.1), std::nullopt);
  EXPECT_EQ(pick_item(lines, 0.5, 0, std::nan("")), 2u);
}

TEST(ItemAtPoint, OpeningsFirstThenTheNearestThenTheLater) {
  Item window = seg(3, Kind::window, {2, 0.03}, {3, 0.03}, 1);
  window.thick = 0.1;
  Item near_line = seg(4, Kind::line, {0, 0.1}, {6, 0.1});
  Item light = seg(5, Kind::light, {8, 0}, {8, 0});
  light.thick = 5;  // never widens a light
  struct Case {
    const char* what;
    Items items;
    Pt p;
    double tolerance;
    std::optional<std::uint32_t> id;
  };
  const Case cases[] = {
      {"window beats the nearer wall centre line",
       {seg(1, Kind::wall, {0, 0}, {6, 0}), window},
       {2.5, 0},
       0,
       3u},
      {"window beats a nearer line", {window, near_line}, {2.5, 0.08}, 0.05, 3u},
      {"nearest of two walls",
       {seg(1, Kind::wall, {0, 0}, {6, 0}), seg(2, Kind::wall, {0, 0.2}, {6, 0.2})},
       {3, 0.09},
       0,
       1u},
      {"equally near walls: the later",
       {seg(1, Kind::wall, {0, 0}, {6, 0}), seg(2, Kind::wall, {0, 0.2}, {6, 0.2})},
       {3, 0.1},
       0,
       2u},
      {"light within the tolerance", {light}, {8.04, 0}, 0.05, 5u},
      {"light past the tolerance whatever its thickness", {light}, {8.06, 0}, 0.05, std::nullopt},
      {"tolerance -1: exactly half the wall", {seg(1, Kind::wall, {0, 0}, {6, 0})}, {3, 0.12}, -1, 1u},
      {"tolerance -1: past half the wall",
       {seg(1, Kind::wall, {0, 0}, {6, 0})},
       {3, 0.1201},
       -1,
       std::nullopt},
      {"an infinite tolerance reaches a far line", {near_line}, {3, 500}, INFINITY, 4u},
      {"a tolerance that is not a number is 0", {near_line}, {3, 0.11}, NAN, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pick_item(c.items, c.p.x, c.p.y, c.tolerance), c.id) << c.what;
    ItemIndex index;
    index.refresh(c.items);
    EXPECT_EQ(index.pick_item(c.items, c.p.x, c.p.y, c.tolerance), c.id) << c.what;
  }
}

// A storey of many items with crossings, circles, lights and hosted openings.
Items busy_storey(std::uint32_t n) {
  Items items;
  std::uint32_t id = 1;
  for (std::uint32_t k = 0; items.size() < n; ++k) {
    double x = double(k % 40) * 2.5, y = double(k / 40) * 2.0;
    Item w = seg(id++, Kind::wall, {x, y}, {x + 2.5, y});
    items.push_back(w);
    if (k % 3 == 0) items.push_back(seg(id++, Kind::door, {x + 0.5, y}, {x + 1.4, y}, w.id));
    if (k % 5 == 0) items.push_back(seg(id++, Kind::line, {x + 0.3, y - 0.7}, {x + 1.9, y + 0.8}));
    if (k % 7 == 0) items.push_back(seg(id++, Kind::circle, {x + 1.2, y + 1}, {x + 1.7, y + 1}));
    if (k % 11 == 0) items.push_back(seg(id++, Kind::light, {x + 2, y + 1.5}, {x + 2, y + 1.5}));
  }
  items.push_back(seg(id++, Kind::dim, {-5, -3}, {105, 40}));  // crosses the whole storey
  return items;
}

TEST(ItemIndex, GivesTheScansAnswers) {
  Items items = busy_storey(3000);
  ItemIndex index;
  index.refresh(items);
  struct Query {
    double x, y, r;
  };
  std::vector<Query> queries = {{0, 0, 0.12},
                                {1.2, 0.03, 0.12},
                                {1.7, 1.0, 0.2},
                                {51.3, 7.9, 0.3},
                                {-50, -50, 0.12},
                                {99.9, 30, 0.12},
                                {7.5, 4, 0},
                                {12.6, 6.1, 1e-9},
                                {30, 10, 40},
                                {2.05, 1.5, 0.08},
                                {60.1, 20.45, 0.5}};
  for (int k = 0; k < 400; ++k)
    queries.push_back({(k * 7919 % 1050) / 10.0 - 2, (k * 104729 % 450) / 10.0 - 2, 0.125});
  for (const Query& q : queries) {
    SnapPoint a = find_snap_point(items, q.x, q.y, q.r, 0.1, false, 0);
    SnapPoint b = index.find_snap_point(items, q.x, q.y, q.r, 0.1, false, 0);
    EXPECT_EQ(a.label, b.label) << q.x << ", " << q.y;
    EXPECT_EQ(a.point, b.point) << q.x << ", " << q.y;
    SnapPoint c = find_snap_point(items, q.x, q.y, q.r, 0.1, true, 4);
    SnapPoint d = index.find_snap_point(items, q.x, q.y, q.r, 0.1, true, 4);
    EXPECT_EQ(c.point, d.point) << q.x << ", " << q.y;
    EXPECT_EQ(pick_item(items, q.x, q.y, q.r), index.pick_item(items, q.x, q.y, q.r)) << q.x << ", " << q.y;
  }
}

TEST(ItemIndex, FollowsEditsOfTheList) {
  Items items = busy_storey(200);
  ItemIndex index;
  index.refresh(items);
  index.refresh(items);
  EXPECT_EQ(index.rebuilds(), 1u);
  items[0].b = {300, 0};  // a wall drawn far out: found there after the refresh
  index.refresh(items);
  EXPECT_EQ(index.rebuilds(), 2u);
  EXPECT_EQ(index.pick_item(items, 250, 0.05, 0.1), items[0].id);
  items.push_back(seg(9999, Kind::light, {-20, -20}, {-20, -20}));
  index.refresh(items);
  EXPECT_EQ(index.find_snap_point(items, -20.05, -20, 0.12, 0, false, 0).label, "Endpunkt");
  items.clear();
  index.refresh(items);
  EXPECT_EQ(index.pick_item(items, 0, 0, 1), std::nullopt);
  EXPECT_EQ(index.find_snap_point(items, 0.04, 0, 0.12, 0.1, false, 0).label, "Raster");
}

}  // namespace
