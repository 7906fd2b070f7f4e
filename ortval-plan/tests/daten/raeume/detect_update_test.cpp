// The local update of a room detection against a full detection of the changed drawing: hand-made edits
// that reach the outside, merge and split rooms, nest faces or empty the result, then random edit chains.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "ortval-plan/src/daten/raeume/rooms.hpp"

namespace {
using namespace ortval;
using gebaeude::Item;
using gebaeude::Pt;
using Items = std::vector<Item>;

// The thickness must stay above zero, since a single wall without thickness empties the whole
// detection.
Item wall(std::uint32_t id, Pt a, Pt b, double thick = 0.2) {
  Item it;
  it.id = id;
  it.kind = gebaeude::Kind::wall;
  it.a = a;
  it.b = b;
  it.thick = thick;
  it.height = 2.5;
  return it;
}

// nx × ny rooms of 4 m, a loose wall in every second room, a stub from the floor of every third.
Items grid(int nx, int ny) {
  // The cases below rely on this order: walls along x first, then walls along y, then the extras.
  // grid(5, 4) gives 25 + 24 + 17 = 66 walls with ids 1 to 66.
  Items out;
  std::uint32_t id = 1;
  // One wall per room side, always drawn towards larger coordinates. Multiples of 4 are exact as
  // doubles, so neighbours share their corners exactly and find_wall can compare with ==.
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) out.push_back(wall(id++, {i * 4.0, j * 4.0}, {(i + 1) * 4.0, j * 4.0}));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j < ny; ++j) out.push_back(wall(id++, {i * 4.0, j * 4.0}, {i * 4.0, (j + 1) * 4.0}));
  for (int k = 0; k < nx * ny; ++k) {
    // Room k lies in column k % nx and row k / nx. In grid(5, 4) room 1 starts at (4, 0), so its
    // loose wall runs from (5, 2) to (6, 2), the one the cases look up.
    const double x = (k % nx) * 4.0, y = (k / nx) * 4.0;
    if (k % 2) out.push_back(wall(id++, {x + 1, y + 2}, {x + 2, y + 2}));
    if (k % 3 == 0) out.push_back(wall(id++, {x + 3, y}, {x + 3, y + 1}));
  }
  return out;
}

// One above the highest id, or 1 for an empty list. After the highest wall is removed, its id can
// be given out again.
std::uint32_t next_id(const Items& items) {
  std::uint32_t id = 0;
  for (const Item& it : items) id = std::max(id, it.id);
  return id + 1;
}

// Finds a wall by its exact ends in drawn order; swapped ends don't match. A miss fails the test
// but returns 0, so the caller still has a usable index.
std::size_t find_wall(const Items& items, Pt a, Pt b) {
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k].a == a && items[k].b == b) return k;
  ADD_FAILURE() << "no wall " << a.x << "," << a.y;
  return 0;
}

// Compares the rooms and their order, not the recorded work. It uses EXPECT, so one failing edit
// doesn't hide the others.
void expect_same_as_full(const Items& before, const Items& after, const std::string& what) {
  const raeume::Detection was = raeume::detect_rooms_with_work(before);
  const raeume::Detection now = raeume::update_room_detection(before, was, after);
  EXPECT_EQ(now.rooms, raeume::detect_rooms(after)) << what;
}

TEST(RoomDetectionUpdate, HandMadeEditsGiveTheFullResult) {
  const Items base = grid(5, 4);
  const std::uint32_t fresh = next_id(base);
  struct Case {
    std::string what;
    std::function<void(Items&)> edit;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](Items&) {}},
      {"outside wall leans",
       [&](Items& it) {
         // The moved end (0, 0.01) still lies on the left outside wall, so it becomes a tee and
         // the room stays closed.
         it[find_wall(it, {0, 0}, {4, 0})].a.y += 0.01;
       }},
      {"outside wall moves out",
       [&](Items& it) {
         const std::size_t k = find_wall(it, {4, 0}, {8, 0});
         // Neither end meets another wall at y = -1, so the room above loses its floor side and
         // opens.
         it[k].a.y = it[k].b.y = -1;
       }},
      {"inner wall moves",
       [&](Items& it) {
         const std::size_t k = find_wall(it, {8, 4}, {8, 8});
         // Both ends slide along the walls at y = 4 and y = 8: one room widens to 4.5 m, the other
         // narrows to 3.5 m.
         it[k].a.x = it[k].b.x = 8.5;
       }},
      {"wall removed, two rooms merge",
       [&](Items& it) {
         // Every later wall also moves up one place in the list, although it hasn't changed.
         it.erase(it.begin() + std::ptrdiff_t(find_wall(it, {8, 4}, {8, 8})));
       }},
      {"outside wall removed, the room opens",
       [&](Items& it) {
         it.erase(it.begin() + std::ptrdiff_t(find_wall(it, {0, 4}, {0, 8})));
       }},
      {"wall added, a room splits",
       [&](Items& it) {
         it.push_back(wall(fresh, {4, 6}, {8, 6}));
       }},
      {"wall added in the middle of the list",
       [&](Items& it) {
         // The same split as before, but now the ids no longer rise along the list.
         it.insert(it.begin() + 7, wall(fresh, {4, 6}, {8, 6}));
       }},
      {"closed column in a room drops it",
       [&](Items& it) {
         // The four walls touch nothing else. The room around them is no longer reported; the 1 m
         // square inside them is.
         it.push_back(wall(fresh, {13, 5}, {14, 5}));
         it.push_back(wall(fresh + 1, {14, 5}, {14, 6}));
         it.push_back(wall(fresh + 2, {14, 6}, {13, 6}));
         it.push_back(wall(fresh + 3, {13, 6}, {13, 5}));
       }},
      {"loose wall moves",
       [&](Items& it) {
         const std::size_t k = find_wall(it, {5, 2}, {6, 2});
         it[k].a.x += 0.5;
         it[k].b.x += 0.5;
       }},
      {"loose wall joins the room's side",
       [&](Items& it) {
         // The end now meets the wall at x = 8, but the other end stays free, so nothing is split.
         it[find_wall(it, {5, 2}, {6, 2})].b.x = 8;
       }},
      {"wall replaced by one with a new id",
       [&](Items& it) {
         // The geometry stays the same; only the wall ids listed in the rooms change.
         it[find_wall(it, {4, 8}, {8, 8})].id = fresh;
       }},
      {"wall thicker",
       [&](Items& it) {
         // The axes stay, but the inner faces and with them the net areas move.
         it[find_wall(it, {4, 8}, {8, 8})].thick = 0.4;
       }},
      {"two neighbouring walls swap places in the list", [&](Items& it) { std::swap(it[3], it[4]); }},
      {"a ring of rooms outside with the building inside",
       [&](Items& it) {
         it.push_back(wall(fresh, {-10, -10}, {40, -10}));
         it.push_back(wall(fresh + 1, {40, -10}, {40, 30}));
         it.push_back(wall(fresh + 2, {40, 30}, {-10, 30}));
         it.push_back(wall(fresh + 3, {-10, 30}, {-10, -10}));
       }},
      {"a wall far outside, alone",
       [&](Items& it) {
         it.push_back(wall(fresh, {60, 60}, {62, 60}));
       }},
      {"a wall that spoils the detection", [&](Items& it) { it[5].thick = 0; }},
  };
  for (const Case& c : cases) {
    // Each edit starts from a fresh copy, so the cases don't build on each other.
    Items after = base;
    c.edit(after);
    expect_same_as_full(base, after, c.what);
  }
  // The enclosing ring itself is changed: the building inside still makes it no room, the ring's removal
  // neither.
  Items ringed = base;
  ringed.push_back(wall(fresh, {-10, -10}, {40, -10}));
  ringed.push_back(wall(fresh + 1, {40, -10}, {40, 30}));
  ringed.push_back(wall(fresh + 2, {40, 30}, {-10, 30}));
  ringed.push_back(wall(fresh + 3, {-10, 30}, {-10, -10}));
  Items lean = ringed;
  // Here the end moves to (0, -0.5), off the left wall, so the corner room opens into the space
  // inside the ring.
  lean[find_wall(lean, {0, 0}, {4, 0})].a.y -= 0.5;
  expect_same_as_full(ringed, lean, "outside wall leans inside a ring");
  // The only room that held the change goes, and what is left around it is a hall with a tree of walls.
  Items hall = {wall(1, {0, 0}, {20, 0}),
                wall(2, {20, 0}, {20, 20}),
                wall(3, {20, 20}, {0, 20}),
                wall(4, {0, 20}, {0, 0}),
                wall(5, {2, 2}, {4, 2}),
                wall(6, {4, 2}, {4, 4}),
                wall(7, {4, 4}, {2, 4}),
                wall(8, {2, 4}, {2, 2}),
                wall(9, {15, 15}, {17, 15})};
  Items opened = hall;
  // Index 6 is wall 7, the column's top side; walls 5, 6 and 8 remain as an open U.
  opened.erase(opened.begin() + 6);
  expect_same_as_full(hall, opened, "column opened inside a hall");
  expect_same_as_full(opened, hall, "column closed inside a hall");
  Items moved = hall;
  moved[8].b = {17, 16};
  expect_same_as_full(hall, moved, "loose wall turns in a hall with a column");
}

// Each step updates the result of the previous update, so an error in carried state can surface
// later in the chain. The seeds are fixed and named in the message to make a failure repeatable.
TEST(RoomDetectionUpdate, RandomEditChainsGiveTheFullResult) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Items items = grid(6, 5);
    raeume::Detection det = raeume::detect_rooms_with_work(items);
    for (int step = 0; step < 6; ++step) {
      Items next = items;
      // The list can't run empty: 96 walls at the start and at most six removals.
      const std::size_t k = std::size_t(pick(0, int(next.size()) - 1));
      // Points on the 1 m raster, so that edits meet other walls end to end as well as crossing them.
      const Pt p{double(pick(-1, 25)), double(pick(-1, 21))};
      std::string what;
      switch (pick(0, 5)) {
        case 0:
          // If p is the wall's other end, the wall has no length, and the update must follow the
          // full detection in that case too.
          next[k].a = p;
          what = "end moved";
          break;
        case 1:
          next[k].a.x += 0.25 * pick(-4, 4);
          // Keeps the two x values apart, so the wall can't shrink to a point: a loose wall from x
          // = 1 to 2 shifted by 1 gets its end moved to 3.
          next[k].b.x = next[k].a.x == next[k].b.x ? next[k].b.x + 1 : next[k].b.x;
          what = "shifted";
          break;
        case 2:
          next.erase(next.begin() + std::ptrdiff_t(k));
          what = "removed";
          break;
        case 3:
          // The x step is 2 or 4, so a new wall always has length.
          next.insert(next.begin() + std::ptrdiff_t(k),
                      wall(next_id(next), p, {p.x + pick(1, 2) * 2.0, p.y + pick(-1, 1) * 4.0}));
          what = "added";
          break;
        case 4:
          next[k].thick = 0.1 * pick(1, 5);
          what = "thickness";
          break;
        default:
          next[k].b = {next[k].b.x + 0.3, next[k].b.y - 0.2};
          what = "end nudged off the raster";
      }
      const raeume::Detection now = raeume::update_room_detection(items, det, next);
      ASSERT_EQ(now.rooms, raeume::detect_rooms(next)) << "seed " << seed << " step " << step << ": " << what;
      // Items and detection must advance together, because the next update takes det as the result
      // for items.
      items = std::move(next);
      det = now;
    }
  }
}

}  // namespace
