// Profile bodies at absolute heights: the storey of the sketch, the base elevation, the failures and the
// placement comparison of two models.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/gebaeude_bezug/elevation.hpp"
#include "ortval-plan/src/gebaeude_bezug/placement.hpp"

namespace ortval::bezug {
namespace {

// Three storeys of 2.5 m clear height on 0.3 m slabs; sketch "S" on storey 1, body "K" on it 0.4 m up.
projekt::Book model_with_body() {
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
  EXPECT_GT(storey_elevation(*m.house, 1), 2.5);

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
  auto nan = stored;
  nan.solids["K"].form.base = std::nan("");
  EXPECT_FALSE(body_placement_changed(stored, stored, "K"));
  EXPECT_TRUE(body_placement_changed(stored, raised, "K"));
  EXPECT_TRUE(body_placement_changed(deleted, stored, "K"));
  EXPECT_FALSE(body_placement_changed(deleted, deleted, "K"));
  EXPECT_TRUE(body_placement_changed(nan, nan, "K"));
  EXPECT_FALSE(any_body_placement_changed(stored, raised, {"A", "B"}, std::nullopt));
  EXPECT_TRUE(any_body_placement_changed(stored, raised, {"A"}, "K"));
}

}  // namespace
}  // namespace ortval::bezug
