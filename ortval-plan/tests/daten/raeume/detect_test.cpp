// Room detection from wall axes: the shapes a plan meets, the limits that empty the result, and an
// independent check of areas and inner outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "Grundlage/tests/support/random.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"

namespace {
using namespace ortval;
using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;
using raeume::detect_rooms;

Item wall(std::uint32_t id, Pt a, Pt b, double thick = 0.2) {
  Item it;
  it.id = id;
  it.kind = Kind::wall;
  it.a = a;
  it.b = b;
  it.thick = thick;
  it.height = 2.5;
  return it;
}

// Walls ids first … first + 3 corner to corner around the rectangle.
std::vector<Item> rect(std::uint32_t first, double x0, double y0, double x1, double y1, double thick = 0.2) {
  return {wall(first, {x0, y0}, {x1, y0}, thick),
          wall(first + 1, {x1, y0}, {x1, y1}, thick),
          wall(first + 2, {x1, y1}, {x0, y1}, thick),
          wall(first + 3, {x0, y1}, {x0, y0}, thick)};
}

std::vector<Item> joined(std::vector<Item> a, const std::vector<Item>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool inside(Pt p, const std::vector<Pt>& poly) {
  bool in = false;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    const Pt a = poly[i], b = poly[(i + 1) % n];
    if ((p.y < a.y) != (p.y < b.y) && p.x < (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

TEST(RoomDetection, SingleRectangle) {
  const auto rooms = detect_rooms(rect(1, 0, 0, 5, 4));
  ASSERT_EQ(rooms.size(), 1u);
  const auto& r = rooms[0];
  EXPECT_EQ(r.axis.size(), 4u);
  EXPECT_NEAR(raeume::signed_polygon_area(r.axis), 20.0, 1e-12);
  EXPECT_TRUE(r.inner);
  EXPECT_NEAR(r.area, 18.24, 1e-9);
  EXPECT_EQ(r.walls, (std::vector<std::uint32_t>{1, 2, 3, 4}));
  EXPECT_NEAR(r.label.x, 2.5, 1e-9);
  EXPECT_NEAR(r.label.y, 2.0, 1e-9);
  for (Pt p : r.outline) {
    EXPECT_NEAR(std::min(std::abs(p.x - 0.1), std::abs(p.x - 4.9)), 0, 1e-12);
    EXPECT_NEAR(std::min(std::abs(p.y - 0.1), std::abs(p.y - 3.9)), 0, 1e-12);
  }
}

TEST(RoomDetection, SharedWallTeeAndOverlap) {
  // Two rooms side by side sharing wall 2; the right room's left side is drawn again as wall 20, partly
  // overlapping, and a wall ends on the top wall's middle (T-joint) to split the right room.
  std::vector<Item> items = rect(1, 0, 0, 5, 4);
  items.push_back(wall(10, {5, 0}, {10, 0}));
  items.push_back(wall(11, {10, 0}, {10, 4}));
  items.push_back(wall(12, {10, 4}, {5, 4}));
  items.push_back(wall(20, {5, 1}, {5, 4}, 0.3));
  items.push_back(wall(30, {7.5, 0}, {7.5, 4}));
  auto rooms = detect_rooms(items);
  ASSERT_EQ(rooms.size(), 3u);
  for (std::size_t k = 1; k < rooms.size(); ++k) EXPECT_LE(rooms[k - 1].label.y, rooms[k].label.y);
  std::sort(rooms.begin(), rooms.end(), [](const auto& l, const auto& r) { return l.label.x < r.label.x; });
  EXPECT_EQ(rooms[0].walls, (std::vector<std::uint32_t>{1, 2, 3, 4, 20}));
  EXPECT_EQ(rooms[1].walls, (std::vector<std::uint32_t>{2, 10, 12, 20, 30}));
  EXPECT_EQ(rooms[2].walls, (std::vector<std::uint32_t>{10, 11, 12, 30}));
  // The split point of the tee is a vertex of the rooms on both sides.
  auto has = [](const raeume::DetectedRoom& r, Pt p) {
    return std::any_of(r.axis.begin(), r.axis.end(), [p](Pt q) { return q == p; });
  };
  EXPECT_TRUE(has(rooms[1], {7.5, 0}));
  EXPECT_TRUE(has(rooms[2], {7.5, 0}));
  // The overlapping piece carries the thicker wall: the inner faces step from 0.1 to 0.15 off the shared
  // axis below y = 1.
  EXPECT_NEAR(rooms[0].area, 4.8 * 3.8 - 0.05 * 2.9, 1e-9);
  EXPECT_NEAR(rooms[1].area, 2.3 * 3.8 - 0.05 * 2.9, 1e-9);
  EXPECT_NEAR(rooms[2].area, 2.3 * 3.8, 1e-9);
}

TEST(RoomDetection, LooseWallsIslandsAndCorners) {
  // A loose wall ending inside the room, and one that touches nothing: the room keeps its net area on the
  // inner faces, and the label avoids the wall.
  for (const auto& [a, b] : {std::pair<Pt, Pt>{{0, 2}, {3, 2}}, std::pair<Pt, Pt>{{1, 2}, {2.6, 2}}}) {
    auto loose = rect(1, 0, 0, 6, 4);
    loose.push_back(wall(9, a, b));
    const auto r = detect_rooms(loose);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].inner);
    EXPECT_NEAR(r[0].area, 5.8 * 3.8, 1e-9);
    EXPECT_GT(
        std::abs(r[0].label.y - 2) + std::max(0.0, r[0].label.x - b.x) + std::max(0.0, a.x - r[0].label.x),
        0.5);
  }
  std::vector<raeume::DetectedRoom> r;

  // A room free inside a larger one: only the inner room.
  r = detect_rooms(joined(rect(1, 0, 0, 10, 10), rect(11, 3, 3, 6, 6)));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].walls, (std::vector<std::uint32_t>{11, 12, 13, 14}));
  // The outer face pays 4 units for each of the five points inside its box, the island included, although
  // it is dropped; the inner room finds none and pays 4 · 4.
  EXPECT_EQ(
      raeume::detect_rooms_with_work(joined(rect(1, 0, 0, 10, 10), rect(11, 3, 3, 6, 6))).work.face_work,
      5u * 4 + 16);
  // The same with the inner room drawn first: it is taken before the outer face meets it as an island.
  r = detect_rooms(joined(rect(1, 3, 3, 6, 6), rect(11, 0, 0, 10, 10)));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].walls, (std::vector<std::uint32_t>{1, 2, 3, 4}));

  // Two rooms touching at one corner.
  EXPECT_EQ(detect_rooms(joined(rect(1, 0, 0, 4, 4), rect(11, 4, 4, 8, 8))).size(), 2u);

  // Axes that miss by more than the tolerance close nothing; ends within it are joined.
  auto gap = rect(1, 0, 0, 4, 4);
  gap[1].a.x += 2e-6;
  EXPECT_TRUE(detect_rooms(gap).empty());
  gap[1].a.x = 4 + 0.5e-6;
  EXPECT_EQ(detect_rooms(gap).size(), 1u);

  // A room narrower than its walls are thick keeps the axis area.
  r = detect_rooms(rect(1, 0, 0, 0.3, 4, 0.4));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FALSE(r[0].inner);
  EXPECT_NEAR(r[0].area, 1.2, 1e-12);
}

TEST(RoomDetection, LabelOfAnLShape) {
  const std::vector<Pt> pts{{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};
  std::vector<Item> items;
  for (std::size_t i = 0; i < pts.size(); ++i)
    items.push_back(wall(std::uint32_t(i + 1), pts[i], pts[(i + 1) % 6], 0.1));
  const auto r = detect_rooms(items);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(inside(r[0].label, r[0].outline));
  const bool in_leg = r[0].label.y < 2 || r[0].label.x < 2;
  EXPECT_TRUE(in_leg);
}

TEST(RoomDetection, UnusableInputGivesNoRooms) {
  struct Case {
    const char* name;
    std::vector<Item> items;
  };
  auto zero = rect(1, 0, 0, 5, 4);
  zero.push_back(wall(9, {1, 1}, {1, 1}));
  auto thin = rect(1, 0, 0, 5, 4);
  thin[2].thick = 0;
  auto far = rect(1, 0, 0, 5, 4);
  far.push_back(wall(9, {100001, 0}, {100002, 0}));
  auto nan = rect(1, 0, 0, 5, 4);
  nan[0].thick = std::nan("");
  const Case cases[] = {{"zero length", zero},
                        {"zero thickness", thin},
                        {"far coordinate", far},
                        {"thickness not a number", nan},
                        {"two walls", {wall(1, {0, 0}, {1, 0}), wall(2, {1, 0}, {0, 1})}}};
  for (const Case& c : cases) EXPECT_TRUE(detect_rooms(c.items).empty()) << c.name;
}

TEST(RoomDetection, WallCountLimit) {
  // 20,000 walls: a room and 19,996 short loose walls far away; one more wall empties the result.
  std::vector<Item> items = rect(1, 0, 0, 5, 4);
  for (std::uint32_t i = 0; items.size() < raeume::max_detection_walls; ++i) {
    const double x = 100 + (i % 200) * 2.0, y = 100 + (i / 200) * 2.0;
    items.push_back(wall(10 + i, {x, y}, {x + 1, y}));
  }
  EXPECT_EQ(detect_rooms(items).size(), 1u);
  items.push_back(wall(99999, {-50, -50}, {-49, -50}));
  EXPECT_TRUE(detect_rooms(items).empty());
}

// Grid plans with random wall thicknesses: every room's outline inside its axis and its area as an
// independent polygon library computes it.
TEST(RoomDetection, AreasAgreeWithShapely) {
  if (std::system("/usr/bin/python3 -c 'import shapely' 2>/dev/null") != 0) GTEST_SKIP() << "no shapely";
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> thick(0.05, 0.4);
  std::vector<Item> items;
  std::uint32_t id = 1;
  const double xs[] = {0, 3.2, 7.1, 9.4}, ys[] = {0, 4.3, 8.8};
  for (double y : ys) items.push_back(wall(id++, {xs[0], y}, {xs[3], y}, thick(rng)));
  for (double x : xs) items.push_back(wall(id++, {x, ys[0]}, {x, ys[2]}, thick(rng)));
  const auto rooms = detect_rooms(items);
  ASSERT_EQ(rooms.size(), 6u);
  const ortval::test_files::TempFolder path_temp("rooms");
  const std::string path = (path_temp / "rooms.txt").string();
  {
    std::ofstream out(path);
    out.precision(17);
    for (const auto& r : rooms) {
      EXPECT_TRUE(r.inner);
      for (Pt p : r.outline) out << p.x << ' ' << p.y << ' ';
      out << '|';
      for (Pt p : r.axis) out << p.x << ' ' << p.y << ' ';
      out << '|' << r.area << '\n';
    }
  }
  const std::string script =
      "import sys\nfrom shapely.geometry import Polygon\nbad=0\n"
      "for line in open(sys.argv[1]):\n"
      "  o,a,area=line.split('|')\n"
      "  po=[float(v) for v in o.split()]; pa=[float(v) for v in a.split()]\n"
      "  P=Polygon(list(zip(po[::2],po[1::2]))); A=Polygon(list(zip(pa[::2],pa[1::2])))\n"
      "  if not P.is_valid or not A.contains(P) or abs(P.area-float(area))>1e-9*P.area: bad+=1\n"
      "sys.exit(bad)\n";
  const ortval::test_files::TempFolder spath_temp("rooms");
  const std::string spath = (spath_temp / "rooms.py").string();
  std::ofstream(spath) << script;
  EXPECT_EQ(std::system(("/usr/bin/python3 " + spath + " " + path).c_str()), 0);
}

TEST(RoomDetection, DetectionLoadCountsAndStops) {
  std::atomic<bool> stop{true};
  std::atomic<std::uint64_t> counter{0};
  raeume::run_room_detection_load(rect(1, 0, 0, 5, 4), stop, counter);
  EXPECT_EQ(counter.load(), 0u);
  stop = false;
  raeume::run_room_detection_load({wall(1, {0, 0}, {1, 0})}, stop, counter);  // nothing found: ends
  EXPECT_EQ(counter.load(), 0u);
}

}  // namespace
