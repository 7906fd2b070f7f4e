// The check of one building body at and one past its limits, new bodies and ids, and the example set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ortval-plan/src/daten/grund/key.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;
using fixtures::message;

// The valid starting point of the cases, a rectangle of 8 × 6 m, built without a house.
Body slab() {
  projekt::Book none;
  Body b = new_body(BodyKind::slab, {{0, 0}, {8, 0}, {8, 6}, {0, 6}}, none);
  return b;
}

TEST(CheckBuildingBody, LimitsAndRules) {
  const std::string ok = "ok";
  // The limit counts characters, not bytes: 55 letters and one ä take 57 bytes in UTF-8 and still
  // pass.
  const std::string name = "Einen Namen mit maximal 56 Zeichen eingeben.";
  const std::string level = "Der Höhenbezug ist ungültig.";
  // One text covers ridge, pitch, depth and z. The pitch is checked on a slab too, although a slab
  // has no slope.
  const std::string measures = "Höhe, Dicke und Dachparameter prüfen.";
  const std::string cellar = "Untergeschosse brauchen eine negative Kote ab Projekt-Null.";
  const std::string spaced = "Aussparungen derselben Platte müssen Abstand halten.";
  // change is a plain function pointer, so the lambdas in the table cannot capture anything.
  struct Case {
    const char* what;
    void (*change)(Body&);
    std::string outcome;
  };
  // Each case alters a fresh valid slab, so no change carries over into the next one.
  const Case cases[] = {
      {"defaults", [](Body&) {}, ok},
      {"label of 56", [](Body& b) { b.label.assign(55, 'a').append("ä"); }, ok},
      {"label of 57", [](Body& b) { b.label = std::string(57, 'a'); }, name},
      {"label of spaces", [](Body& b) { b.label = "   "; }, name},
      {"label with a tab", [](Body& b) { b.label = "Platte\tA"; }, name},
      {"label with U+0085", [](Body& b) { b.label = "Platte\xC2\x85"; }, name},
      {"level with a hyphen", [](Body& b) { b.level = "storey-1"; }, level},
      {"empty level", [](Body& b) { b.level = ""; }, level},
      {"ridge 0.95", [](Body& b) { b.ridge = 0.95; }, ok},
      {"ridge 0.951", [](Body& b) { b.ridge = 0.951; }, measures},
      {"pitch 0.5 on a slab", [](Body& b) { b.pitch = 0.5; }, measures},
      {"depth NaN", [](Body& b) { b.depth = std::nan(""); }, measures},
      {"z 2000", [](Body& b) { b.z = 2000; }, ok},
      {"z 2000.1", [](Body& b) { b.z = 2000.1; }, measures},
      {"basement at 0",
       [](Body& b) {
         b.kind = BodyKind::basement;
         // Without a level, the height of zero is the only reason left for the refusal.
         b.level.reset();
         b.z = 0;
       },
       cellar},
      {"basement on a storey",
       [](Body& b) {
         b.kind = BodyKind::basement;
         // The height is negative as required, so the refusal comes from the storey reference the
         // slab still has.
         b.z = -2;
       },
       cellar},
      {"129 corners",
       [](Body& b) {
         b.ring.clear();
         // The last angle is 128 × 0.0487 = 6.23, just short of a full turn of 6.28, so the ring
         // does not overlap itself and only the number of corners is over the limit.
         for (int i = 0; i < 129; ++i) b.ring.push_back({std::cos(i * 0.0487), std::sin(i * 0.0487)});
       },
       "Bis zu 128 Ecken, 16 Aussparungen und ±100 km ab Ursprung sind möglich."},
      {"far corner",
       [](Body& b) { b.ring[1].x = 100000.5; },
       "Bis zu 128 Ecken, 16 Aussparungen und ±100 km ab Ursprung sind möglich."},
      {"tiny",
       [](Body& b) {
         b.ring = {{0, 0}, {0.03, 0}, {0.03, 0.03}};
       },
       "Die Platte ist zu klein."},
      {"cut on the edge",
       [](Body& b) {
         // The cut starts at x = 0, on the outline itself. The message names it by its position in
         // the list, not by its id.
         b.cuts = {Cut{"C-1", {0, 1}, {1, 2}}};
       },
       "Aussparung 1 · Der Ausschnitt berührt oder schneidet die Außenkante. Rücke ihn weiter in die "
       "Platte."},
      {"cuts sharing an edge",
       [](Body& b) {
         // Both cuts have the edge x = 2 between y = 1 and y = 2; the next case shows that a gap
         // of 1 mm is enough.
         b.cuts = {Cut{"C-1", {1, 1}, {2, 2}}, Cut{"C-2", {2, 1}, {3, 2}}};
       },
       spaced},
      {"cuts 1 mm apart",
       [](Body& b) {
         b.cuts = {Cut{"C-1", {1, 1}, {2, 2}}, Cut{"C-2", {2.001, 1}, {3, 2}}};
       },
       ok},
  };
  for (const Case& c : cases) {
    Body b = slab();
    c.change(b);
    EXPECT_EQ(message(check_building_body(b)), c.outcome) << c.what;
  }
}

TEST(CheckBuildingBody, BasementWallStrip) {
  projekt::Book none;
  Volumes ex = example_bodies(none);
  Body cellar = ex.bodies[0];
  EXPECT_EQ(message(check_building_body(cellar)), "ok");
  cellar.cuts[0].lo.x = 0.2;  // inside the outline, inside the 0.24 m wall
  EXPECT_EQ(message(check_building_body(cellar)), "Die Aussparung schneidet die Kellerwand.");
  // Two walls of 1.5 m use up the whole 3 m width: 3 − 2 × 1.5 = 0 leaves no room inside.
  cellar.wall = 1.5;
  cellar.ring = {{0, 0}, {3, 0}, {3, 8}, {0, 8}};
  // The cut moved into the wall above would be a second reason for refusal.
  cellar.cuts.clear();
  EXPECT_EQ(message(check_building_body(cellar)), "Für diese Wandstärke ist die Kellerkontur zu eng.");
}

TEST(NewBody, DefaultsFollowTheHouse) {
  auto f = fixtures::house_of(2, 1);
  Body roof = new_body(BodyKind::roof, {{0, 0}, {4, 0}, {4, 4}}, f.model);
  EXPECT_EQ(roof.label, "Satteldach");
  const auto& h = *f.model.house;
  // The roof refers to the upper storey, index 1, and takes that storey's clear height into its z.
  EXPECT_DOUBLE_EQ(roof.z, h.roof.slab + h.roof.finish + h.levels[1].clear + 0.32);
  EXPECT_EQ(roof.level, identitaet::identity_token_u64(f.model.identities, "storey", 1));
  Body cellar = new_body(BodyKind::basement, {{0, 0}, {4, 0}, {4, 4}}, f.model);
  EXPECT_EQ(cellar.label, "Untergeschoss");
  EXPECT_FALSE(cellar.level);
  EXPECT_DOUBLE_EQ(cellar.z, -2.95);
  projekt::Book none;
  // Without a house a fixed height applies, and an empty ring is accepted here.
  EXPECT_DOUBLE_EQ(new_body(BodyKind::roof, {}, none).z, 3.52);

  // The corners may come in any order, as each axis is sorted by itself: x 3 and 1 become 1 to 3.
  // A NaN takes the other corner's value, so y becomes 2 to 2.
  Cut c = cut_from_corners({3, std::nan("")}, {1, 2});
  EXPECT_EQ(c.lo.x, 1);
  EXPECT_EQ(c.hi.x, 3);
  EXPECT_EQ(c.lo.y, 2);
  EXPECT_EQ(c.hi.y, 2);
  EXPECT_TRUE(grund::is_record_key(c.id));
}

TEST(BodyAreas, RoofOnSlopeCutsWhole) {
  Body b = slab();  // 8 × 6 m
  b.ring = {{0, 0}, {5, 0}, {5, 2}, {0, 2}};
  EXPECT_NEAR(body_gross_area(b), 10.0, 1e-12);
  // Exact equality holds because there is no cut to subtract.
  EXPECT_EQ(body_net_area(b), body_gross_area(b));
  std::reverse(b.ring.begin(), b.ring.end());  // clockwise: same area
  EXPECT_NEAR(body_gross_area(b), 10.0, 1e-12);

  b.kind = BodyKind::roof;
  b.pitch = 60;
  // The plan area is divided by the cosine of the pitch: 10 / cos 60° = 20.
  EXPECT_NEAR(body_gross_area(b), 20.0, 1e-9);
  // A cut partly outside the ring still takes its whole rectangle, on the slope as well.
  b.cuts = {cut_from_corners({4, 1}, {6, 2})};
  // The cut measures 2 × 1 m in plan and 4 m² on the slope. Only x 4 to 5 lies over the ring, yet
  // the full 4 are taken off, leaving 16.
  EXPECT_NEAR(body_net_area(b), 20.0 - 2 * 2.0, 1e-9);

  // Fewer than three corners enclose nothing, and the result is exactly zero.
  b.ring = {{0, 0}, {1, 1}};
  EXPECT_EQ(body_gross_area(b), 0.0);
}

TEST(NewBodyId, UniqueAcrossThreads) {
  // All four lists exist before the first thread starts and each thread appends only to its own,
  // so the references stay valid and no lock is needed.
  std::vector<std::vector<std::string>> made(4);
  std::vector<std::thread> threads;
  for (auto& list : made)
    threads.emplace_back([&list] {
      for (int i = 0; i < 500; ++i) list.push_back(new_body_id());
    });
  // The lists may be read only after every thread has ended.
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : made)
    for (const auto& id : list) {
      EXPECT_TRUE(grund::is_record_key(id)) << id;
      all.insert(id);
    }
  // The set drops duplicates, so 4 × 500 ids remain 2000 only if no two are equal.
  EXPECT_EQ(all.size(), 2000u);
}

}  // namespace
