// Profile bodies at absolute heights: the storey of the sketch, the base elevation, the failures and the
// placement comparison of two models.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/placement.hpp"

namespace ortval::bezug {
namespace {

// Three storeys of 2.5 m clear height on 0.3 m slabs; sketch "S" on storey 1, body "K" on it 0.4 m up.
projekt::Book model_with_body() {
  // The parts are linked by text: the body names its sketch, and the sketch names its storey by
  // index. A placement follows this chain to the storey elevation, and the failure tests break one
  // link at a time.
  projekt::Book m;
  gebaeude::House h;
  for (int i = 0; i < 3; ++i) {
    gebaeude::Floor f;
    f.clear = 2.5;
    f.plate.slab = 0.3;
    h.levels.push_back(f);
  }
  m.house = h;
  profil::Drawing sketch;
  sketch.floor = "1";
  m.sketches["S"] = sketch;
  profil::Body body;
  body.name = "K";
  body.sketch = "S";
  body.form.base = 0.4;
  m.solids["K"] = body;
  return m;
}

TEST(BodyPlacement, TheBaseLiesAboveTheSketchStorey) {
  const auto m = model_with_body();
  auto p = resolve_body_placement(m, "K");
  ASSERT_TRUE(p) << p.error().text;
  EXPECT_EQ(p->storey, 1u);
  EXPECT_DOUBLE_EQ(p->base, storey_elevation(*m.house, 1) + 0.4);
  // Makes sure the storey height is not zero; otherwise the check above would pass even if it were
  // never added.
  EXPECT_GT(storey_elevation(*m.house, 1), 2.5);

  // Without a house there is no storey height to add, so the base is the form's own 0.4.
  auto no_house = m;
  no_house.house.reset();
  no_house.sketches["S"].floor = "0";
  auto q = resolve_body_placement(no_house, "K");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->base, 0.4);
}

TEST(BodyPlacement, MissingBodySketchOrStoreyAreRefused) {
  auto m = model_with_body();
  EXPECT_EQ(resolve_body_placement(m, "X").error().text,
            "Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen.");
  // Each variant starts from the intact model and breaks a single link, so the message shows which
  // step refused it.
  auto no_sketch = m;
  no_sketch.solids["K"].sketch = "weg";
  EXPECT_EQ(resolve_body_placement(no_sketch, "K").error().text, "Das Quellprofil fehlt.");
  auto removed_storey = m;
  removed_storey.sketches["S"].floor = "7";
  EXPECT_EQ(resolve_body_placement(removed_storey, "K").error().text, "Das Geschoss des Querschnitts fehlt.");
}

TEST(BodyPlacement, ChangesBetweenTwoModels) {
  const auto stored = model_with_body();
  auto raised = stored;
  raised.solids["K"].form.base += 0.10;
  auto deleted = stored;
  deleted.solids.erase("K");
  // NaN is unequal even to itself. A body with such a base therefore counts as changed when
  // compared with the identical model, rather than passing as unchanged.
  auto nan = stored;
  nan.solids["K"].form.base = std::nan("");
  EXPECT_FALSE(body_placement_changed(stored, stored, "K"));
  EXPECT_TRUE(body_placement_changed(stored, raised, "K"));
  // A body present in only one of the models is a change; one absent from both is not.
  EXPECT_TRUE(body_placement_changed(deleted, stored, "K"));
  EXPECT_FALSE(body_placement_changed(deleted, deleted, "K"));
  EXPECT_TRUE(body_placement_changed(nan, nan, "K"));
  // K differs between these models but is not asked for, and A and B exist in neither. The last
  // argument adds one more body to the question, which is how K is found in the next line.
  EXPECT_FALSE(any_body_placement_changed(stored, raised, {"A", "B"}, std::nullopt));
  EXPECT_TRUE(any_body_placement_changed(stored, raised, {"A"}, "K"));
}

// A 2 m × 1 m rectangle extruded 3 m up.
projekt::Book model_with_solid_body() {
  projekt::Book m = model_with_body();
  // The last line returns to the start point, which closes the ring. Its area of 2 m² times the
  // height of 3 gives the 6 m³ expected below.
  geometriekern::Path ring{{0, 0},
                           {geometriekern::Line{{2, 0}},
                            geometriekern::Line{{2, 1}},
                            geometriekern::Line{{0, 1}},
                            geometriekern::Line{{0, 0}}}};
  m.sketches["S"].shape = {ring, {}};
  m.solids["K"].form.motion = geometriekern::Extrude{3.0, {}};
  // L shares the sketch and form of K, so the two differ only in key and name.
  m.solids["L"] = m.solids["K"];
  m.solids["L"].name = "L";
  return m;
}

double lowest_z(const geometriekern::Solid& s) {
  // Starting from infinity makes a solid without points fail the height comparison instead of
  // looking like one at zero.
  double z = INFINITY;
  for (const auto& p : s.points) z = std::min(z, p.z);
  return z;
}

TEST(BodyPlacement, PlacedSolidsStandAtTheirAbsoluteBase) {
  const projekt::Book m = model_with_solid_body();
  auto own = place_body_solid(m, m.solids.at("K"));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->storey, 1u);
  EXPECT_DOUBLE_EQ(own->elevation, storey_elevation(*m.house, 1));
  EXPECT_NEAR(own->solid.checked.quantities.volume, 6.0, 1e-9) << "the form's own solid, before placing";

  // The request is deliberately not in alphabetical order: results follow the order asked for, so
  // K is at position 1.
  auto placed = build_placed_solids(m, {"L", "K"});
  ASSERT_TRUE(placed);
  ASSERT_EQ(placed->size(), 2u);
  EXPECT_EQ((*placed)[0].name, "L");
  EXPECT_NEAR(lowest_z((*placed)[1].solid), storey_elevation(*m.house, 1) + 0.4, 1e-9);
  // Placing shifts the solid without altering its volume.
  EXPECT_NEAR((*placed)[1].solid.volume, 6.0, 1e-9);
  // An empty request succeeds with an empty list and is not an error.
  EXPECT_TRUE(build_placed_solids(m, {})->empty());
}

TEST(BodyPlacement, PlacedSolidFailures) {
  projekt::Book m = model_with_solid_body();
  // One missing name between two valid ones fails the whole call; no partial list comes back.
  auto missing = build_placed_solids(m, {"K", "weg", "L"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(std::get<grundlage::Message>(missing.error()).text,
            "Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen.");

  auto flat = m;
  // An extrusion of height 0 encloses no volume. The error then holds a BodyError, whereas a
  // missing body gives a Message, so callers must tell the two apart. L is intact and comes first,
  // which shows that a later failure still counts.
  flat.solids["K"].form.motion = geometriekern::Extrude{0.0, {}};
  EXPECT_FALSE(place_body_solid(flat, flat.solids["K"]));
  EXPECT_TRUE(
      std::holds_alternative<geometriekern::BodyError>(build_placed_solids(flat, {"L", "K"}).error()));

  auto no_sketch = m;
  no_sketch.solids["K"].sketch = "weg";
  EXPECT_EQ(place_body_solid(no_sketch, no_sketch.solids["K"]).error().text, "Das Quellprofil fehlt.");

  auto removed_storey = m;
  removed_storey.sketches["S"].floor = "7";
  EXPECT_EQ(place_body_solid(removed_storey, removed_storey.solids["K"]).error().text,
            "Das Geschoss des Querschnitts fehlt.");
}

}  // namespace
}  // namespace ortval::bezug
