// The bundle check before a scan model's measurement basis is used: a small bundle of one open room passes
// and gives its row index; each broken limit, run, surface, wall or witness turns it down.
#include <gtest/gtest.h>

#include <functional>

#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"

namespace {
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
namespace bestand = duzurazoruz::bestand;

// The expected message of every case below that names no other.
constexpr const char* broken = "Unvollständige oder überlappende Messpunktfolgen.";

// Point and second value are the same for all witnesses, so they differ by their row alone.
bestand::Witness at(std::uint64_t row) {
  return {row, 1, {1.0, 0.0, 1.0}};
}

// The row becomes the surface's reference and must lie in the runs of the given face. The fit
// value 0.004 stays under the bundle's tolerance of 0.01.
bestand::Surface surface(std::uint64_t face, std::uint64_t support, std::uint64_t row, bestand::Vec3 normal) {
  return {face, normal, {0, 0, 0}, support, 0.004, at(row)};
}

// Uses four rows in sequence: first for the plane's reference, then two for the ends and one for
// the top. All four have to belong to the wall's face.
bestand::Wall wall(std::uint64_t face, std::uint64_t support, std::uint64_t first, bestand::Vec2 a,
                   bestand::Vec2 b) {
  bestand::Wall w;
  w.plane = surface(face, support, first, {0, 1, 0});
  w.a = a;
  w.b = b;
  w.height = 2.5;
  w.ends = {at(first + 1), at(first + 2)};
  w.top = at(first + 3);
  return w;
}

// Faces 1 and 2 are the walls (rows 1–20 and 21–40), face 3 the floor (rows 41–50) of one open room.
Bundle small_bundle() {
  Bundle b;
  b.scan.hash = std::string(64, 'a');
  b.scan.info.format = duzurazoruz::wolke::PointFormat::xyz;
  b.scan.info.bytes = 4000;
  // The scan has 100 rows, which is the upper bound for any run.
  b.scan.info.records = b.scan.info.points = 100;
  b.scan.info.max = {10, 10, 3};
  b.frame = Station{};
  b.tolerance = 0.01;
  // Ten more than the 50 selected rows. The check accepts a surplus but turns down a count of 49.
  b.count = 60;
  // Runs include both ends. Those of face 1 touch at 10 and 11 without sharing a row, which is
  // allowed.
  b.selected = {{1, {{1, 10}, {11, 20}}}, {2, {{21, 40}}}, {3, {{41, 50}}}};
  bestand::Room room;
  // The support equals the number of rows selected for the face, and the walls meet at the corner
  // (4, 0).
  room.walls = {wall(1, 20, 1, {0, 0}, {4, 0}), wall(2, 20, 21, {4, 0}, {4, 3})};
  bestand::Opening gap;
  gap.start = 1;
  gap.end = 2;
  gap.sill = 0.9;
  gap.head = 2.1;
  // Rows 5 to 7 belong to face 1 like the wall itself. The third place, the bottom flank, may be
  // empty; the fourth, the top flank, may not.
  gap.evidence = {at(5), at(6), std::nullopt, at(7)};  // no bottom flank
  room.walls[0].gaps = {gap};
  room.base = surface(3, 10, 41, {0, 0, 1});
  room.height = 2.5;
  b.rooms = {room};
  return b;
}

TEST(ScanBundleCheck, SmallBundlePassesWithItsRowIndex) {
  auto rows = check_scan_bundle(small_bundle());
  ASSERT_TRUE(rows) << rows.error().text;
  // 20 + 20 + 10 rows, each mapped to the face that holds it.
  EXPECT_EQ(rows->size(), 50u);
  EXPECT_EQ(rows->at(1), 1u);
  EXPECT_EQ(rows->at(40), 2u);
  EXPECT_EQ(rows->at(45), 3u);

  // Borders that still pass: p95 just inside the tolerance's slack, a closed room of three walls.
  Bundle b = small_bundle();
  // 5e-7 over the tolerance passes, while the 2e-6 in the refusals below does not.
  b.rooms[0].walls[1].plane.p95 = b.tolerance + 5e-7;
  EXPECT_TRUE(check_scan_bundle(b));
  b = small_bundle();
  // Adds ten rows for a third wall, which brings the selection to exactly the count of 60. The
  // wall leads from (4, 3) back to (0, 0), so the outline closes.
  b.selected.push_back({4, {{51, 60}}});
  b.rooms[0].walls.push_back(wall(4, 10, 51, {4, 3}, {0, 0}));
  b.rooms[0].closed = true;
  EXPECT_TRUE(check_scan_bundle(b));
}

TEST(ScanBundleCheck, EveryBrokenPartIsTurnedDown) {
  // Holds one change to an otherwise valid bundle and the message it must lead to.
  struct Case {
    const char* name;
    std::function<void(Bundle&)> change;
    const char* message = broken;
  } cases[] = {
      {"thirteen rooms", [](Bundle& b) { b.rooms.assign(13, b.rooms[0]); }},
      {"no room", [](Bundle& b) { b.rooms.clear(); }},
      {"tolerance too coarse", [](Bundle& b) { b.tolerance = 0.3; }},
      {"more rows than count", [](Bundle& b) { b.count = 49; }},
      {"count beyond the plane search", [](Bundle& b) { b.count = 98'305; }},
      {"face repeated", [](Bundle& b) { b.selected[2].face = 2; }},
      {"face 25", [](Bundle& b) { b.selected[2].face = 25; }},
      {"shared row",
       [](Bundle& b) {
         // Row 20 now lies in face 1 and in face 2.
         b.selected[1].spans = {{20, 40}};
       }},
      {"runs descending",
       [](Bundle& b) {
         // Both runs are valid and disjoint; their order alone is wrong.
         b.selected[0].spans = {{11, 20}, {1, 10}};
       }},
      {"face without runs", [](Bundle& b) { b.selected[2].spans.clear(); }},
      {"run beyond the scan",
       [](Bundle& b) {
         b.selected[2].spans = {{41, 101}};
       }},
      {"closed room of two walls", [](Bundle& b) { b.rooms[0].closed = true; }},
      {"room without height", [](Bundle& b) { b.rooms[0].height = 0; }},
      {"p95 beyond the tolerance", [](Bundle& b) { b.rooms[0].walls[1].plane.p95 = b.tolerance + 2e-6; }},
      {"normal not of unit length",
       [](Bundle& b) {
         // A deviation of 1e-5 in length is already too much for a unit normal.
         b.rooms[0].walls[0].plane.normal = {0, 1.00001, 0};
       }},
      {"floor support one short", [](Bundle& b) { b.rooms[0].base->support = 9; }},
      {"surface of an unselected face", [](Bundle& b) { b.rooms[0].base->face = 5; }},
      {"reference outside its face", [](Bundle& b) { b.rooms[0].base->reference = at(2); }},
      {"origin beyond the limit",
       [](Bundle& b) {
         b.rooms[0].walls[0].plane.origin = {2e8, 0, 0};
       }},
      {"wall under a centimetre",
       [](Bundle& b) {
         b.rooms[0].walls[0].b = {0.009, 0};
       }},
      {"end witness of the other wall", [](Bundle& b) { b.rooms[0].walls[0].ends[1] = at(22); }},
      {"top witness unselected", [](Bundle& b) { b.rooms[0].walls[0].top = at(90); }},
      {"gap without its top flank", [](Bundle& b) { b.rooms[0].walls[0].gaps[0].evidence[3].reset(); }},
      {"gap of no width", [](Bundle& b) { b.rooms[0].walls[0].gaps[0].end = 1; }},
      {"gap witness of another face", [](Bundle& b) { b.rooms[0].walls[0].gaps[0].evidence[2] = at(45); }},
      {"frame out of range",
       [](Bundle& b) {
         // A frame error has its own message, apart from the one for runs and surfaces.
         b.frame = Local{{0, 0, 0}, 400};
       },
       "Bezug des Scans prüfen."},
      {"summary without points",
       [](Bundle& b) { b.scan.info.points = 0; },
       "Die Punktanzahl oder der Messbereich stimmt nicht."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so no change carries over into the next.
    Bundle b = small_bundle();
    c.change(b);
    auto rows = check_scan_bundle(b);
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().text, c.message);
  }
}

}  // namespace
