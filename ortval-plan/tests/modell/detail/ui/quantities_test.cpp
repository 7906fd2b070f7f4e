// Layer quantities of the build-up tab: the edited build-up's layers on the wall's own storey, computed on
// copies, and nothing for a wall the schedule does not know.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/detail/ui/quantities.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

detail::Basis basis_of(std::uint32_t wall) {
  detail::Basis b;
  b.id = b.wall = wall;
  return b;
}

TEST(LayerQuantities, EditedBuildUpOnCopies) {
  auto f = fixtures::house_of(2, 0);
  const auto walls_before = f.model.walls;
  detail::Spec spec;                       // 10 + 160 + 175 + 15 mm
  for (std::uint32_t wall : {1u, 101u}) {  // the active storey, then the stored one above
    auto rows = detail_ui::layer_quantities(f.working, f.model, basis_of(wall), spec);
    ASSERT_GE(rows.size(), 4u) << wall;
    EXPECT_EQ(rows[0].thickness, 10.0);
    EXPECT_EQ(rows[1].thickness, 160.0);
    EXPECT_EQ(rows[2].thickness, 175.0);
    EXPECT_EQ(rows[3].thickness, 15.0);
    for (const auto& r : rows) {
      EXPECT_EQ(r.wall, wall);
      EXPECT_GT(r.volume, 0) << r.name;
      EXPECT_NEAR(r.area * r.thickness / 1000.0, r.volume, 1e-12) << r.name;
      EXPECT_EQ(r.floor_layer,
                r.name != rows[0].name && r.name != rows[1].name && r.name != rows[2].name &&
                    r.name != rows[3].name)
          << r.name;
    }
    // A thicker insulation gives more insulation volume; the wall thickness follows the build-up.
    detail::Spec thicker = spec;
    thicker.insulation = 200;
    auto more = detail_ui::layer_quantities(f.working, f.model, basis_of(wall), thicker);
    ASSERT_GE(more.size(), 4u);
    EXPECT_EQ(more[1].thickness, 200.0);
    EXPECT_GT(more[1].volume, rows[1].volume * 1.2);
  }
  EXPECT_EQ(f.model.walls, walls_before);
  EXPECT_TRUE(detail_ui::layer_quantities(f.working, f.model, basis_of(999), spec).empty());
}

// Local numbers repeat from storey to storey: the active storey's working list holds its own wall 1.
TEST(LayerQuantities, TheActiveStoreysWallWinsOverTheSameNumberElsewhere) {
  auto f = fixtures::house_of(2, 0);
  const detail::Spec spec;
  const auto own = detail_ui::layer_quantities(f.working, f.model, basis_of(1), spec);
  ASSERT_GE(own.size(), 4u);
  gebaeude::Items above = f.working;  // the same numbers on the storey above, half as long
  for (gebaeude::Item& it : above) it.a = {it.a.x / 2, it.a.y / 2}, it.b = {it.b.x / 2, it.b.y / 2};
  gebaeude::store_plan(f.model.house->levels[1], above);
  const auto again = detail_ui::layer_quantities(f.working, f.model, basis_of(1), spec);
  ASSERT_GE(again.size(), 4u);
  EXPECT_DOUBLE_EQ(again[2].volume, own[2].volume);
}

}  // namespace

namespace {

TEST(BuildupTabTexts, FitKeyProvenanceAndNotes) {
  detail::Spec spec;
  spec.insulation = 155;  // total 355
  // The total as the reference had it: warned, with the insulation that meets 365 mm.
  auto fit = detail_ui::buildup_fit(spec, spec, 365);
  EXPECT_EQ(fit.warning, "Modellwand 365 mm · Entwurf 355 mm");
  EXPECT_EQ(fit.insulation, 165.0f);
  // Needed insulation of 35 and 265 mm: warned, no button.
  for (double model : {355.0 - 120.0, 355.0 + 110.0}) {
    auto f = detail_ui::buildup_fit(spec, spec, model);
    EXPECT_TRUE(f.warning) << model;
    EXPECT_FALSE(f.insulation) << model;
  }
  detail::Spec changed = spec;
  changed.core += 5;  // a hand change of the total ends the warning
  EXPECT_FALSE(detail_ui::buildup_fit(changed, spec, 365).warning);
  EXPECT_FALSE(detail_ui::buildup_fit(spec, spec, 355.04).warning);

  EXPECT_EQ(detail_ui::wall_buildup_key(7), "Wand 07   ·   Aufbau");
  EXPECT_EQ(detail_ui::wall_buildup_key(123), "Wand 123   ·   Aufbau");
  EXPECT_EQ(detail_ui::net_area_text(12.3456), "12,35 m² Wandfläche an der Achse, netto");
  EXPECT_EQ(detail_ui::layer_volume_text(0.12345), "0,1235 m³");
  EXPECT_EQ(detail_ui::shortest_mm(12.5), "12,5 mm");
  EXPECT_EQ(detail_ui::quantities_provenance(spec, spec, true), "Detail");
  EXPECT_EQ(detail_ui::quantities_provenance(spec, spec, false), "Vorlage");
  EXPECT_EQ(detail_ui::quantities_provenance(changed, spec, true), "Entwurf");

  EXPECT_FALSE(detail_ui::slab_edge_note({}));
  detail_ui::LayerQuantity row;
  row.slab_edge = schichten::SlabEdgeState::open;
  EXPECT_TRUE(detail_ui::slab_edge_note({row})->warning);
  row.slab_edge = schichten::SlabEdgeState::none;
  EXPECT_FALSE(detail_ui::slab_edge_note({row}));

  detail::Spec core;
  core.system = detail::CoreSystem::clt;
  detail_ui::choose_core_material(core, 1);
  EXPECT_TRUE(core.concrete);
  EXPECT_FALSE(core.system);
  detail_ui::choose_core_material(core, 2);
  EXPECT_FALSE(core.concrete);
  EXPECT_EQ(core.system, detail::CoreSystem::clt);
}

}  // namespace
