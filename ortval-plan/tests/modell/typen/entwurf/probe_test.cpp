// The wall-type self-test's probe draft in its five core materials and the change records of an applied
// draft: marked rows only, local thickness kept, members in their order.
#include "ortval-plan/src/modell/typen/entwurf/probe.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::typen;
using namespace ortval::typen::entwurf;
using aufbau::CoreSystem;

// Walls 121, 122 and 123 (0.24 m, 2.5 m high) on a one-storey house; wall 122 has its detail.
struct Scene {
  projekt::Book model;
  gebaeude::Items items;
  Scene() {
    auto f = fixtures::house_of(1, 0);
    model = std::move(f.model);
    // Wall i lies at y = i − 120, so wall 122 ends at (5, 2), the axis point checked in the
    // records.
    for (std::uint32_t i = 121; i <= 123; ++i)
      items.push_back(fixtures::wall(i, {0, double(i - 120)}, {5, double(i - 120)}));
    detail::Spec spec = detail::template_spec_for_thickness(240);
    // A value outside the assembly, which shows later whether applying one leaves the rest of the
    // detail alone.
    spec.frame = 90;
    model.walls[122] = spec;
  }
};

TEST(WallTypeProbe, FiveCoreMaterialsOnOne410mmBuildUp) {
  Scene s;
  struct Case {
    int variant;
    CoreSystem material;
    bool concrete;
    std::optional<CoreSystem> system;
  } cases[] = {{0, CoreSystem::masonry, false, std::nullopt},
               {1, CoreSystem::reinforced, true, std::nullopt},
               {2, CoreSystem::clt, false, CoreSystem::clt},
               {3, CoreSystem::steel_frame, false, CoreSystem::steel_frame},
               {4, CoreSystem::timber_composite, false, CoreSystem::timber_composite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    auto d = make_probe_wall_type_draft(s.items, s.model, c.variant);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->definition.assembly);
    const aufbau::Assembly& a = *d->definition.assembly;
    EXPECT_EQ(a.material, c.material);
    EXPECT_EQ(d->definition.mm[0], 410);
    // The layers must add up to the type's thickness, or the definition would not validate.
    EXPECT_EQ(a.outside + a.insulation + a.core + a.inside, 410);
    EXPECT_TRUE(a.wood);
    EXPECT_TRUE(validate_type_definition(d->definition));
    // A copy, so every variant starts from the same stored detail.
    detail::Spec applied = s.model.walls.at(122);
    detail::apply_assembly_to_spec(a, applied);
    // Concrete has a flag of its own, the last three materials use system, and masonry sets
    // neither.
    EXPECT_EQ(applied.concrete, c.concrete);
    EXPECT_EQ(applied.system, c.system);
    EXPECT_EQ(applied.frame, 90) << "the rest of wall 122's detail stays";
  }
  // The probe depends on wall 122's detail; without that record there is no draft.
  s.model.walls.erase(122);
  EXPECT_FALSE(make_probe_wall_type_draft(s.items, s.model, 0));
}

TEST(WallTypeProbe, ChangeRecordsOfTheMarkedRows) {
  Scene s;
  TypeDraft d = *make_probe_wall_type_draft(s.items, s.model, 2);
  ASSERT_EQ(d.rows.size(), 3u);
  // The marks are set by hand, so the test does not depend on those the probe starts with.
  d.rows[0].marked = true;  // 121 keeps its own thickness
  d.rows[0].local = local_first;
  d.rows[1].marked = true;
  // Wall 123 must therefore have no record, which leaves two.
  d.rows[2].marked = false;
  auto applied = apply_type_edit(d, s.items, s.model);
  ASSERT_TRUE(applied) << applied.error().text;
  // Wall 121 keeps its thickness and may have no build-up to take a material from. try_emplace
  // adds one without replacing an existing record.
  applied->model.walls.try_emplace(121, detail::template_spec_for_thickness(240));
  auto records = change_records(d.rows, applied->items, applied->model);
  ASSERT_TRUE(records) << records.error().text;
  ASSERT_EQ(records->size(), 2u);
  const ChangedWall& own = (*records)[0];
  EXPECT_EQ(own.id, 121u);
  EXPECT_EQ(own.bitmaske, 1);
  // The earlier values come from the draft's row, the present ones from the applied items.
  EXPECT_EQ(own.vorher_mm, (std::array<double, 3>{240, 2500, 0}));
  EXPECT_DOUBLE_EQ(own.jetzt_mm[0], 240) << "a local thickness stays";
  EXPECT_EQ(own.material, "Mauerwerk");
  const ChangedWall& typed = (*records)[1];
  EXPECT_EQ(typed.id, 122u);
  // Wall 122 takes the type's thickness, from 240 to 410 mm.
  EXPECT_DOUBLE_EQ(typed.jetzt_mm[0], 410);
  EXPECT_EQ(typed.material, "Brettsperrholz");
  EXPECT_EQ(typed.achse[1], (gebaeude::Pt{5, 2}));
  const std::string json = *grundlage::json::write(typed);
  // Position 0 means the text begins this way, which fixes the order of the members without
  // comparing the numbers that follow.
  EXPECT_EQ(
      json.find("{\"ebene\":0,\"id\":122,\"bitmaske\":0,\"material\":\"Brettsperrholz\",\"vorher_mm\":["), 0u)
      << json;

  // Index 1 is wall 122. A marked row without its item makes the whole call fail instead of being
  // skipped.
  applied->items.erase(applied->items.begin() + 1);  // marked wall 122 missing from the applied list
  EXPECT_FALSE(change_records(d.rows, applied->items, applied->model));
}

}  // namespace
