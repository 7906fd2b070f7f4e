// Storey changes: consequence lines in their order, refusals, stair openings, new buildings and planes.
#include "ortval-plan/src/modell/ebenen/inputs.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::ebenen;

using Lines = std::vector<std::string>;

// A refusal comes back as a single line holding its text, so the tests compare refusals and
// consequence lines in the same way. Unchanged inputs give an empty list.
Lines lines_of(const fixtures::HouseFixture& f, const StoreyInputs& in) {
  auto change = apply_storey_inputs(f.working, f.model, in);
  if (!change) return {change.error().text};
  return change->lines;
}

TEST(StoreyChange, ClearHeightOfAMiddleStorey) {
  auto f = fixtures::house_of(3, 1);
  StoreyInputs in = inputs_from_house(*f.model.house);
  EXPECT_EQ(lines_of(f, in), Lines{});
  // The active middle storey grows by 0.3 m, so everything above it rises by the same amount: 5.66
  // to 5.96 and 8.36 to 8.66. The storey below gets no line.
  in.clear = 2.8;
  EXPECT_EQ(
      lines_of(f, in),
      (Lines{"4 Wände   2,500 m → 2,800 m", "2. OG   +5,660 m → +5,960 m", "Dach   +8,360 m → +8,660 m"}));
  auto change = apply_storey_inputs(f.working, f.model, in);
  EXPECT_EQ(change->items[0].height, 2.8);
  EXPECT_EQ(f.working[0].height, 2.5);  // the inputs stay as given
}

// Moving the ground storey up by one lowers every height by the 2.83 m between storeys; the roof
// goes from 8.36 to 5.53. A renamed plane is reported as one new and one dropped, and the new one
// lies at 5.66 - 2.83 + 1.0 = 3.83.
TEST(StoreyChange, GroundStoreyNamesAndPlanes) {
  auto f = fixtures::house_of(3, 0);
  f.model.house->datum.planes.push_back({"Traufe", 2, 1.0});
  StoreyInputs in = inputs_from_house(*f.model.house);
  in.datum.ground = 1;
  in.datum.planes[0].label = "First";
  EXPECT_EQ(lines_of(f, in),
            (Lines{"Neuer EG-Bezug an Stelle von 1. OG",
                   "EG → 1. UG",
                   "1. OG → EG",
                   "2. OG → 1. OG",
                   "First neu   +3,830 m",
                   "Traufe entfällt",
                   "1. UG   ±0,000 m → -2,830 m",
                   "EG   +2,830 m → ±0,000 m",
                   "1. OG   +5,660 m → +2,830 m",
                   "Dach   +8,360 m → +5,530 m"}));
}

// The storey step is the clear height plus 0.33 m, so 16 risers go from 2.83 / 16 = 176.9 mm to
// 2.93 / 16 = 183.1 mm. The slab volumes belong to 100 m²: 0.22 m gives 22 m³ and 0.25 m gives 25
// m³.
TEST(StoreyChange, SlabStairRoofAndRefusals) {
  auto f = fixtures::house_of(2, 0);
  f.model.house->stairs.push_back({0, {2, 5}, {5, 5}, 1.0, 16, 4, 0.05});
  StoreyInputs in = inputs_from_house(*f.model.house);
  in.slab = 0.25;
  in.clear = 2.6;
  in.roof_outline = {{0, 0}, {10, 0}, {10, 9}, {0, 9}};
  Lines lines = lines_of(f, in);
  ASSERT_EQ(lines.size(), 8u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[1], "Platte   22,00 → 25,00 m³");
  EXPECT_EQ(lines[2], "UK Platte   -0,360 m");
  EXPECT_EQ(lines[4], "Treppe   ·   176,9 → 183,1 mm je Stufe");
  EXPECT_EQ(lines[5], "Unter der Decke   1,792 → 1,868 m");
  EXPECT_EQ(lines[6], "Dachfläche   90,00 m²");

  in = inputs_from_house(*f.model.house);
  // The wall is lower than the old clear height of 2.5 m but higher than the new 2.4 m, so
  // lowering the storey would leave it too tall.
  f.working[0].height = 2.45;
  in.clear = 2.4;
  EXPECT_EQ(lines_of(f, in), Lines{"Wand 1 ist höher als die neue lichte Höhe."});
  in = inputs_from_house(*f.model.house);
  // Fresh inputs put the clear height back to 2.5 m, so the 2.45 m wall no longer causes a refusal
  // and only the duplicate name does.
  in.datum.names[1] = "EG";
  EXPECT_EQ(lines_of(f, in),
            Lines{"Jedes Geschoss braucht einen eindeutigen Namen. EG bezeichnet das Erdgeschoss."});
  projekt::Book bare;
  EXPECT_EQ(apply_storey_inputs({}, bare, in).error().text, "Gebäudemodell fehlt.");

  // The stair starts on storey 0 and cuts the slab of the storey it reaches, so the opening of 2.2
  // × 1.1 = 2.42 m² is counted for storey 1.
  EXPECT_EQ(stair_opening_area(*f.model.house, 0), 0.0);
  EXPECT_NEAR(stair_opening_area(*f.model.house, 1), (3.0 - 0.8) * 1.1, 1e-12);
}

TEST(NewBuilding, FromTheFloorPlan) {
  auto items = fixtures::four_walls(1);
  // Only this wall is set to 2.75 m, and the new storey's clear height must follow it.
  items[1].height = 2.75;
  auto house = build_house_from_items(items);
  ASSERT_TRUE(house) << house.error().text;
  EXPECT_EQ(house->levels.size(), 1u);
  EXPECT_EQ(house->levels[0].clear, 2.75);
  EXPECT_EQ(house->levels[0].plate.finish, 0.11);
  EXPECT_EQ(house->roof.slab, 0.2);
  EXPECT_EQ(house->levels[0].plan->items.size(), 0u);
  // Without the fourth wall no house is built.
  items.pop_back();
  EXPECT_FALSE(build_house_from_items(items));
}

TEST(Planes, LabelsAndHeights) {
  // With 1 and 3 taken, the gap at 2 is filled before counting on. The next check shows that
  // labels are compared with case, so a lower-case entry does not occupy the number.
  std::vector<gebaeude::Plane> planes{{"Bezug 1", std::nullopt, 0}, {"Bezug 3", std::nullopt, 0}};
  EXPECT_EQ(next_plane_label(planes), "Bezug 2");
  EXPECT_EQ(next_plane_label({{"bezug 1", std::nullopt, 0}}), "Bezug 1");
  auto f = fixtures::house_of(3, 0);
  EXPECT_DOUBLE_EQ(plane_model_height(*f.model.house, {"P", 2, 1.2}), 5.66 + 1.2);
}

}  // namespace
