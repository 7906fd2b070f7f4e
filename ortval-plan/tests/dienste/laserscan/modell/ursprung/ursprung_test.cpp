// Recognising the same scan across receipts, the placements of a scan in the plan and the default recipe.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"

namespace {
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;
namespace bestand = duzurazoruz::bestand;

// Runs are kept as pairs of first and last row, both included, so a single row 9 becomes {9, 9}.
TEST(WitnessRows, ConsecutiveRowsJoinInTheOrderGiven) {
  struct Case {
    std::vector<std::uint64_t> rows;
    std::vector<std::array<std::uint64_t, 2>> spans;
  };
  const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
  // Descending rows are not joined, and nothing is sorted: {7, 6} stays two runs in that order.
  // The last case ends at the largest 64-bit value, where adding 1 to look for the next row would
  // wrap to 0.
  const Case cases[] = {
      {{5, 6, 7, 9}, {{5, 7}, {9, 9}}},
      {{7, 6}, {{7, 7}, {6, 6}}},
      {{}, {}},
      {{top - 1, top}, {{top - 1, top}}},
  };
  for (const Case& c : cases) {
    auto s = compress_witness_rows(3, c.rows);
    EXPECT_EQ(s.face, 3u);
    EXPECT_EQ(s.spans, c.spans);
  }
}

// Face numbers start at 1 and point into the planes at one less, so face 3 takes its rows from
// planes[2].
TEST(WitnessRows, EachUsedFaceKeepsItsRowRuns) {
  std::vector<duzurazoruz::flaechen::MeasuringPlane> planes(3);
  // Three runs: 3 to 5, 9 to 10, and 12 alone, because 11 is missing.
  planes[0].rows = {3, 4, 5, 9, 10, 12};
  planes[2].rows = {40, 41};
  auto supports = collect_face_supports({1, 2, 3}, planes);
  ASSERT_EQ(supports.size(), 3u);
  using Spans = std::vector<std::array<std::uint64_t, 2>>;
  EXPECT_EQ(supports[0].face, 1u);
  EXPECT_EQ(supports[0].spans, (Spans{{3, 5}, {9, 10}, {12, 12}}));
  EXPECT_EQ(supports[1].face, 2u);
  // A face without rows still gets its entry, so the supports stay in step with the faces asked
  // for.
  EXPECT_TRUE(supports[1].spans.empty());
  EXPECT_EQ(supports[2].spans, (Spans{{40, 41}}));
  EXPECT_TRUE(collect_face_supports({}, planes).empty());
}

// The row is the wall's only tie to the scan here; the tests change it to make a room count as
// another one.
bestand::Wall wall(bestand::Vec2 a, bestand::Vec2 b, std::uint64_t row) {
  bestand::Wall w;
  w.a = a;
  w.b = b;
  w.height = 2.5;
  w.plane.reference.row = row;
  return w;
}

// Two identical rooms of 4 by 3 m, walls running round in order and each naming its own row. The
// tests below take their expected numbers from these measures.
Bundle box_bundle() {
  Bundle b;
  b.scan.hash = std::string(64, 'c');
  b.scan.info.poses = {duzurazoruz::wolke::Pose{}};
  bestand::Room r;
  r.walls = {
      wall({0, 0}, {4, 0}, 10), wall({4, 0}, {4, 3}, 20), wall({4, 3}, {0, 3}, 30), wall({0, 3}, {0, 0}, 40)};
  r.closed = true;
  r.floor = 0.1;
  // Four tenths of a millimetre too much, to be rounded away when the default choice is made.
  r.height = 2.5004;
  // A floor surface but no ceiling surface, which decides the plates of the default choice.
  r.base = bestand::Surface{};
  // One gap reaches the floor, the other has a sill at 0.9004; both lie on the first wall.
  r.walls[0].gaps = {bestand::Opening{1.0, 1.9, 0.0, 2.01, 0.02, {}, {}},
                     bestand::Opening{2.5, 3.2, 0.9004, 2.1, 0.02, {}, {}}};
  b.rooms = {r, r};
  return b;
}

// Builds a stored adoption in which only the first room was kept. at_x has no meaning of its own:
// it tells which receipt a placement was taken from.
std::shared_ptr<const Receipt> receipt(const Bundle& basis, std::string level, double at_x) {
  Receipt r;
  r.snapshot.basis = basis;
  r.snapshot.level = std::move(level);
  r.snapshot.recipe.transform.scale = 1;
  r.snapshot.recipe.transform.at = {at_x, 0};
  for (std::size_t i = 0; i < basis.rooms.size(); ++i) {
    Choice c;
    c.keep = i == 0;
    r.snapshot.recipe.rooms.push_back(c);
  }
  return std::make_shared<const Receipt>(std::move(r));
}

// A receipt counts only if the scan, including its poses and frame, and the storey agree. For an
// adopted room its witness rows must match too.
TEST(ScanOrigin, SameScanOnTheActiveStoreyBlocksAndLendsItsPlacement) {
  const ortval::projekt::Book project;  // no house: the active storey is storey 0
  const Bundle b = box_bundle();
  Bundle turned = b;
  turned.scan.info.poses[0].q[2] = 1e-12;  // one quaternion component differs: another scan
  // Of the four, the entries with 5 and 9 match. The one with 7 is on another storey, the one with
  // 11 comes from the turned scan.
  const Stock stock = {receipt(b, "0", 5), receipt(b, "1", 7), receipt(b, "0", 9), receipt(turned, "0", 11)};
  EXPECT_TRUE(scan_room_already_adopted(stock, b, 0, project));
  EXPECT_EQ(find_previous_scan_placement(stock, b, project)->at.x, 9);  // the later of two
  EXPECT_EQ(find_previous_scan_placement({receipt(b, "1", 7)}, b, project), std::nullopt);
  EXPECT_FALSE(scan_room_already_adopted({receipt(b, "1", 7)}, b, 0, project));
  EXPECT_EQ(find_previous_scan_placement({receipt(turned, "0", 11)}, b, project), std::nullopt);
  Bundle local = b;
  local.frame = Local{{1, 2, 0}, 0};
  EXPECT_EQ(find_previous_scan_placement(stock, local, project), std::nullopt);  // another frame
  Bundle moved = b;
  // The scan is still the same, but one wall rests on row 31 instead of 30, so this room does not
  // count as adopted.
  moved.rooms[0].walls[2].plane.reference.row = 31;
  EXPECT_FALSE(scan_room_already_adopted(stock, moved, 0, project));
}

// The three kinds of frame lead to three rules: a bare station is set beside the existing drawing,
// while a local frame and a grid bring their own position.
TEST(ScanPlacement, ByFrame) {
  ortval::projekt::Book project;
  const Bundle b = box_bundle();
  std::vector<ortval::gebaeude::Item> items(1);
  items[0].a = {2, 1};
  items[0].b = {12.0, 1};
  items[0].thick = 0.3;
  auto station = suggest_scan_placement(project, items, Station{}, b.rooms).value();
  EXPECT_EQ(station.at.x, 14);  // 12.3 + 1.5 rounded up
  EXPECT_EQ(station.at.y, 0);
  // The reference point is the smallest x and the largest y of the room corners: (0, 3) in the
  // box.
  EXPECT_EQ(station.origin, (std::array<double, 2>{0, 3}));
  // Moves the scanned floor, found at 0.1, to height 0.
  EXPECT_DOUBLE_EQ(station.z, -0.1);
  EXPECT_FALSE(station.aligned);
  // With nothing drawn there is no edge to keep clear of, so the scan starts at x = 0.
  EXPECT_EQ(suggest_scan_placement(project, {}, Station{}, b.rooms)->at.x, 0);
  // A first item with a broken thickness leaves the edge to the others.
  items.insert(items.begin(), items[0]);
  // NaN compares false with everything, so taking it as the first maximum would hide the valid
  // item behind it.
  items[0].thick = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(suggest_scan_placement(project, items, Station{}, b.rooms)->at.x, 14);

  auto local = suggest_scan_placement(project, {}, Local{{10, 20, 0.5}, 90}, b.rooms).value();
  EXPECT_TRUE(local.aligned);
  // Turned by 90 degrees the corner (0, 3) becomes (-3, 0); added to (10, 20) this gives (7, 20).
  EXPECT_NEAR(local.at.x, 10 - 3, 1e-9);
  EXPECT_NEAR(local.at.y, 20 - 0, 1e-9);
  // The scan's corner lands where the frame puts it.
  auto p = place_scan_point(local, 0, 3);
  EXPECT_NEAR(p.x, local.at.x, 1e-12);

  Grid grid{"EPSG:25832", "DHHN2016", {{1, 2, 3}, {0, 0, 100}, 0, 1.0}};
  auto g = suggest_scan_placement(project, {}, grid, b.rooms).value();
  // Angle 0 and scale 1 leave plain differences. The height is 3 - 100 = -97, with the scanned
  // floor at 0.1 left out of it, unlike for a station.
  EXPECT_NEAR(g.at.x, 1, 1e-12);
  EXPECT_NEAR(g.at.y, 2 - 3, 1e-12);
  EXPECT_EQ(g.z, -97);
  // The placement is applied the other way round, so the scale that counts is 1 / 0.8.
  grid.placement.scale = 0.8;  // 1.25 is beyond the scale limit
  EXPECT_EQ(suggest_scan_placement(project, {}, grid, b.rooms).error().text,
            "Lage oder Bezug außerhalb des Zeichenbereichs. Lokalen Bezug prüfen.");
}

TEST(ScanRecipe, DefaultChoicesAndAnEarlierPlacement) {
  ortval::projekt::Book project;
  const Bundle b = box_bundle();
  auto r = default_scan_recipe(project, {}, b).value();
  ASSERT_EQ(r.rooms.size(), 2u);
  const Choice& c = r.rooms[0];
  EXPECT_TRUE(c.keep);
  // Only the first room is preselected, although both are identical.
  EXPECT_FALSE(r.rooms[1].keep);
  EXPECT_EQ(c.name, "Bereich 1");
  EXPECT_EQ(r.rooms[1].name, "Bereich 2");
  EXPECT_TRUE(c.slab);
  EXPECT_FALSE(c.ceiling);  // no ceiling surface
  EXPECT_DOUBLE_EQ(c.height, 2.5);
  EXPECT_EQ(c.lower, 0.2);
  EXPECT_EQ(c.upper, 0.18);
  ASSERT_EQ(c.walls.size(), 4u);
  EXPECT_TRUE(c.walls[3].create);
  EXPECT_EQ(c.walls[3].thick, 0.24);
  // The second gap shows the rounding: its sill 0.9004 becomes 0.9, and its height 2.1 - 0.9004 =
  // 1.1996 becomes 1.2.
  ASSERT_EQ(c.walls[0].cuts.size(), 2u);
  // Scan gaps become open cuts at the scan's measures, scaled along the wall, rounded to millimetres.
  const Cut& floor_gap = c.walls[0].cuts[0];
  EXPECT_EQ(floor_gap.label, GapLabel::open);
  EXPECT_EQ(floor_gap.source, 0u);
  EXPECT_DOUBLE_EQ(floor_gap.start, 1.0);
  EXPECT_DOUBLE_EQ(floor_gap.width, 0.9);
  EXPECT_DOUBLE_EQ(floor_gap.sill, 0.0);
  EXPECT_EQ(floor_gap.height, 2.01);
  const Cut& window = c.walls[0].cuts[1];
  EXPECT_EQ(window.label, GapLabel::open);
  EXPECT_EQ(window.source, 1u);
  EXPECT_DOUBLE_EQ(window.sill, 0.9);
  EXPECT_DOUBLE_EQ(window.height, 1.2);

  // Rooms derived later are appended from their own number on, after the choices already made.
  std::vector<Choice> later{r.rooms[0]};
  // Starts at room index 1, as the list already holds the choice for room 0. Starting there keeps
  // names and indices in step with the rooms.
  append_default_choices(later, b.rooms, 1, r.transform.scale);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[1], r.rooms[1]);
  // A start equal to the number of rooms leaves nothing to append.
  append_default_choices(later, b.rooms, b.rooms.size(), r.transform.scale);
  EXPECT_EQ(later.size(), 2u);

  project.stock = {receipt(b, "0", 42)};
  // An earlier adoption of the same scan on this storey takes precedence over the placement
  // suggested from the drawing.
  EXPECT_EQ(default_scan_recipe(project, {}, b)->transform.at.x, 42);
}

// An open wall run gets no plates whatever surfaces were found; positions along the wall follow the
// placement scale, heights do not.
TEST(ScanRecipe, DefaultChoiceOfAnOpenRunAtTwiceTheSize) {
  bestand::Room run;
  run.walls = {wall({0, 0}, {0, 3}, 1), wall({0, 3}, {4, 3}, 2)};
  run.closed = false;
  run.height = 2.5004;
  // Both surfaces are present, so the missing plates below can only come from the run being open.
  run.base = bestand::Surface{};
  run.ceiling = bestand::Surface{};
  run.walls[0].gaps = {bestand::Opening{1.0, 2.2004, 0.9, 2.1, 0.02, {}, {}}};
  // Index 3 gives the name "Bereich 4", and as it is not the first room it is not kept.
  const Choice c = default_area_choice(3, run, 2);
  EXPECT_EQ(c.name, "Bereich 4");
  EXPECT_FALSE(c.keep);
  EXPECT_FALSE(c.slab);
  EXPECT_FALSE(c.ceiling);
  EXPECT_DOUBLE_EQ(c.height, 2.5);
  ASSERT_EQ(c.walls.size(), 2u);
  ASSERT_EQ(c.walls[0].cuts.size(), 1u);
  const Cut& cut = c.walls[0].cuts[0];
  // The start is doubled to 2.0. The width 1.2004 becomes 2.4008, rounded to 2.401, while the
  // height stays 2.1 - 0.9 = 1.2.
  EXPECT_DOUBLE_EQ(cut.start, 2.0);
  EXPECT_EQ(cut.width, 2.401);  // the nearest double, as a stored recipe writes it
  EXPECT_DOUBLE_EQ(cut.sill, 0.9);
  EXPECT_DOUBLE_EQ(cut.height, 1.2);
}

}  // namespace
