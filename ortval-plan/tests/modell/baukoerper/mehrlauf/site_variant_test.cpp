// A site variant placed as one slab per storey: refusals before anything changes, the plot and overlap
// tests at their edges, the storey heights from datum and base, and the body count limit; the bodies
// refitted to a new terrain.
#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/site_variant.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;

// The courtyard plot runs from (-6, -4) to (18, 16); the fixture's storey slabs cover 0 … 10 square.
gelaende::Site site_with(gelaende::Variant v) {
  gelaende::Site site = gelaende::build_courtyard_terrain_examples();
  site.variants = {std::move(v)};
  site.selected = 0;
  return site;
}

std::string refusal(gelaende::Site site, gebaeude::Items items, projekt::Book model) {
  const projekt::Book before = gebaeude::clone_model(model);
  auto placed = place_variant_bodies(site, items, model);
  if (placed) return "ok";
  EXPECT_EQ(model.volumes, before.volumes);
  EXPECT_FALSE(site.generated);
  return placed.error().text;
}

TEST(PlaceVariantBodies, RefusalsAndEdges) {
  const auto house = fixtures::house_of(2, 0);
  const gelaende::Variant wing{"Flügel", {10, 0}, 6, 8, 2, 3.1, 0};
  gelaende::Site unselected = site_with(wing);
  unselected.selected = 1;
  EXPECT_EQ(refusal(unselected, house.working, house.model), "Bitte eine Variante wählen.");
  gelaende::Site no_land = site_with(wing);
  no_land.land.reset();
  EXPECT_EQ(refusal(no_land, house.working, house.model), "Zuerst ein Grundstück einlesen.");
  gelaende::Variant outside = wing;
  outside.p = {15, 0};
  EXPECT_EQ(refusal(site_with(outside), house.working, house.model),
            "Der Baukörper liegt außerhalb der Grundstücksgrenze.");
  const std::string overlap =
      "Der neue Flügel überlagert den Bestand. Standort ändern oder nur die Studie speichern.";
  gelaende::Variant over = wing;
  over.p = {8, 0};
  EXPECT_EQ(refusal(site_with(over), house.working, house.model), overlap);
  EXPECT_EQ(refusal(site_with(wing), house.working, house.model), "ok") << "sharing an edge is no overlap";

  // Without a house a wall through the rectangle refuses, a dimension line does not.
  projekt::Book bare;
  bare.volumes.bodies.push_back(new_body(BodyKind::slab, {{-5, -3}, {-1, -3}, {-1, 0}}, bare));
  bare.volumes.bodies.back().level.reset();
  gebaeude::Items through{fixtures::wall(1, {12, -2}, {12, 9})};
  EXPECT_EQ(refusal(site_with(wing), through, bare), overlap);
  through[0].kind = gebaeude::Kind::dim;
  EXPECT_EQ(refusal(site_with(wing), through, bare), "ok");

  // Too many bodies: the record check refuses the whole placement.
  projekt::Book crowded = gebaeude::clone_model(house.model);
  for (int i = 0; i < 90; ++i) {
    Body b = new_body(BodyKind::slab, {{-5.9, 12}, {-5, 12}, {-5, 13}}, crowded);
    b.level.reset();
    b.z = 0.3 * i;
    crowded.volumes.bodies.push_back(b);
  }
  gelaende::Variant tall = wing;
  tall.count = 7;
  EXPECT_EQ(refusal(site_with(tall), house.working, crowded), "Maximal 96 freie Baukörper je Projekt.");
}

TEST(PlaceVariantBodies, OneSlabPerStoreyFromDatumAndBase) {
  auto house = fixtures::house_of(2, 0);
  gelaende::Site site = site_with({"Flügel", {10, 0}, 6, 8, 3, 3.1, 414.0});
  site.datum = 412.5;
  auto items = place_variant_bodies(site, house.working, house.model);
  ASSERT_TRUE(items) << items.error().text;
  EXPECT_EQ(*items, house.working);
  ASSERT_EQ(house.model.volumes.bodies.size(), 3u);
  const double z[] = {1.5, 4.6, 7.7};
  for (std::size_t s = 0; s < 3; ++s) {
    const Body& b = house.model.volumes.bodies[s];
    EXPECT_NEAR(b.z, z[s], 1e-9);
    EXPECT_FALSE(b.level);
    EXPECT_EQ(b.depth, 0.22);
    EXPECT_EQ(b.ring, variant_rectangle(site.variants[0]));
    EXPECT_EQ(b.label.rfind("Flügel · ", 0), 0u) << b.label;
  }
  EXPECT_EQ(site.generated, site.variants[0]);
}

// An empty plan takes the variant as its first house: the walls of its ground storey come back, the
// bodies stay empty and the project zero moves to the variant's base.
TEST(PlaceVariantBodies, EmptyPlanBecomesTheVariantsHouse) {
  projekt::Book model;
  gelaende::Site site = site_with({"Haus", {0, 0}, 10, 8, 2, 3.0, 414.0});
  site.datum = 412.5;
  auto items = place_variant_bodies(site, {}, model);
  ASSERT_TRUE(items) << items.error().text;
  ASSERT_TRUE(model.house);
  EXPECT_EQ(model.house->levels.size(), 2u);
  EXPECT_EQ(std::count_if(items->begin(),
                          items->end(),
                          [](const gebaeude::Item& it) { return it.kind == gebaeude::Kind::wall; }),
            4);
  EXPECT_TRUE(model.volumes.bodies.empty());
  EXPECT_EQ(site.datum, 414.0);
  EXPECT_EQ(site.generated, site.variants[0]);

  // The house builder's own check refuses a variant it cannot build, and nothing changes.
  projekt::Book empty;
  EXPECT_NE(refusal(site_with({"Haus", {0, 0}, 10, 8, 0, 3.0, 414.0}), {}, empty), "ok");
  EXPECT_FALSE(empty.house);
}

// A square plot from (-6, -4) to (18, 16) whose corners rise by `slope` per metre of x from `z0`.
gelaende::Terrain plane_terrain(double z0, double slope) {
  gelaende::Terrain t;
  const gebaeude::Pt corners[] = {{-6, -4}, {18, -4}, {18, 16}, {-6, 16}};
  for (std::size_t i = 0; i < 4; ++i)
    t.points.push_back({"P" + std::to_string(i), corners[i], z0 + slope * corners[i].x});
  t.limits = {0, 1, 2, 3};
  t.source = "Probe";
  return t;
}

// A body on the project zero keeps its height above the ground under it through a steeper terrain and a
// moved datum, whether or not the old terrain reached under it; a body on a storey stays where it is.
TEST(RebuildBodiesOnTerrain, FreeBodiesFollowTheGroundUnderThem) {
  auto house = fixtures::house_of(1, 0);
  Body free = new_body(BodyKind::slab, {{12, 10}, {16, 10}, {16, 14}, {12, 14}}, house.model);
  free.level.reset();
  free.z = 0.2;
  const Body on_storey = new_body(BodyKind::slab, {{12, 0}, {16, 0}, {16, 4}}, house.model);
  ASSERT_TRUE(on_storey.level);
  house.model.volumes.bodies = {free, on_storey};
  gelaende::Site site;
  site.land = plane_terrain(100.5, 0.1);  // 101.9 m under the free body's corners on average
  site.datum = 100.2;

  for (const bool old_terrain : {true, false}) {
    SCOPED_TRACE(old_terrain ? "flat old terrain at the datum" : "no old terrain");
    projekt::Book model = gebaeude::clone_model(house.model);
    model.site.datum = 100;
    if (old_terrain) model.site.land = plane_terrain(100, 0);
    auto items = rebuild_bodies_on_terrain(site, house.working, model);
    ASSERT_TRUE(items) << items.error().text;
    EXPECT_EQ(*items, house.working);
    ASSERT_EQ(model.volumes.bodies.size(), 2u);
    EXPECT_NEAR(model.volumes.bodies[0].z, 0.2 + 1.9 - 0.2, 1e-9);
    EXPECT_EQ(model.volumes.bodies[1], on_storey);
  }

  // Refusals leave the bodies untouched.
  const struct {
    const char* what;
    std::vector<Pt> ring;
    bool land;
    const char* message;
  } refusals[] = {
      {"no terrain", free.ring, false, "Zuerst ein Grundstück einlesen."},
      {"off the plot",
       {{16, 10}, {19, 10}, {19, 14}},
       true,
       "Der Baukörper „Garage“ liegt außerhalb der Grundstücksgrenze."},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    projekt::Book model = gebaeude::clone_model(house.model);
    model.volumes.bodies[0].ring = r.ring;
    model.volumes.bodies[0].label = "Garage";
    const baukoerper::Volumes before = model.volumes;
    gelaende::Site s = site;
    if (!r.land) s.land.reset();
    auto items = rebuild_bodies_on_terrain(s, house.working, model);
    ASSERT_FALSE(items);
    EXPECT_EQ(items.error().text, r.message);
    EXPECT_EQ(model.volumes, before);
  }
}

}  // namespace
