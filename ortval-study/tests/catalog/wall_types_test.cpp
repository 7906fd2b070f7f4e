#include "ortval-study/src/catalog/wall_types.hpp"

#include <gtest/gtest.h>

#include "Grundlage/json/json.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::catalog {
namespace {

records::Entry entry(std::string id, float insulation_mm) {
  records::Entry e;
  e.wall.id = std::move(id);
  e.wall.revision = 2;
  e.wall.layers = {"putz", "daemmung", "ziegel", "innenputz"};
  e.wall.mm = {15, insulation_mm, 300, 10};
  const double lambda[4] = {0.87, 0.035, 0.5, 0.7};
  for (std::size_t i = 0; i < 4; ++i) {
    e.materials[i].name = e.wall.layers[i];
    e.materials[i].source = "DIN 4108-4";
    e.materials[i].lambda = lambda[i];
    e.materials[i].rho = 1000;
    e.materials[i].cp = 1000;
    e.materials[i].mu = 10;
  }
  return e;
}

TEST(WallTypes, LayersOfAWallType) {
  const auto layers = wall_type_layers(entry("AW-1", 140));
  EXPECT_EQ(layers[1].name, "daemmung");
  EXPECT_EQ(layers[1].origin, "daemmung · DIN 4108-4");
  EXPECT_EQ(layers[1].mm, 140);
  EXPECT_EQ(layers[1].conductivity, 0.035);
  EXPECT_FALSE(layers[1].finish || layers[1].material);
  EXPECT_EQ(wall_type_label(entry("AW-1", 140)), "AW-1 · v2 · 465 mm");
  EXPECT_EQ(wall_type_label(entry("AW-1", 140.2f)), "AW-1 · v2 · 465,2 mm");
}

// The box has one exterior face of wall type 1.
TEST(WallTypes, DifferentExteriorWallsAndTheRepresentativeBuildUp) {
  records::Project p = testing::box_project();
  EXPECT_FALSE(has_different_exterior_walls(p));  // no catalog
  p.catalog = {{1, entry("AW-1", 140)}};
  EXPECT_FALSE(has_different_exterior_walls(p));
  p.catalog = {{0, entry("AW-1", 140)}, {1, entry("AW-1", 140)}};
  EXPECT_FALSE(has_different_exterior_walls(p));  // equal entries under two numbers are one wall type
  p.catalog = {{0, entry("AW-0", 100)}, {1, entry("AW-1", 140)}};
  EXPECT_TRUE(has_different_exterior_walls(p));
  p.catalog = {{2, entry("AW-2", 140)}};
  EXPECT_TRUE(has_different_exterior_walls(p));  // the face's wall type is missing
  p.cases[0].model.faces[0].to = 0;
  EXPECT_FALSE(has_different_exterior_walls(p));  // no exterior face left

  p = testing::box_project();
  p.catalog = {{0, entry("AW-0", 100)}, {1, entry("AW-1", 140)}};
  records::Case& c = p.cases[1];
  EXPECT_EQ(representative_wall_warning(p, c).error().text, text_mixed_walls);
  c.catalogue = entry("AW-1", 140);
  const auto built = wall_type_layers(*c.catalogue);
  c.fabric.layers.assign(built.begin(), built.end());
  EXPECT_EQ(representative_build_up(c), &*c.catalogue);
  EXPECT_TRUE(representative_wall_warning(p, c));
  c.fabric.layers[1].mm = 160;  // edited by hand after the wall type was taken
  EXPECT_EQ(representative_build_up(c), nullptr);
  EXPECT_FALSE(representative_wall_warning(p, c));
  c.fabric.layers[1].mm = 140;
  c.fabric.strip = records::Strip{1, 0.1, 0.13, 500, 1600};
  EXPECT_EQ(representative_build_up(c), nullptr);
}

// Only the wall types of exterior faces are taken, each as thick as its faces and one build-up per id and
// revision.
TEST(WallTypes, SnapshotCatalogIsCheckedBeforeAnythingChanges) {
  records::Project p = testing::box_project();
  p.cases[0].model.faces[0].thickness = 0.465;
  records::Face second = p.cases[0].model.faces[0];
  second.wall = 2;
  p.cases[0].model.faces.push_back(second);
  records::Entry other = entry("AW-1", 140);
  other.materials[1].name = "holzfaser";
  const auto snapshot = [](const std::map<std::uint32_t, records::Entry>& catalog) {
    return R"({"schema":"x","catalog":)" + *grundlage::json::write(catalog) + "}";
  };
  const records::Project before = p;
  EXPECT_EQ(import_snapshot_catalog(p, snapshot({{1, entry("AW-1", 140)}, {2, other}})).error().text,
            "AW-1 · v2 · 465 mm · Versionskonflikt / Conflitto versione");
  EXPECT_EQ(import_snapshot_catalog(p, snapshot({{1, entry("AW-1", 100)}})).error().text,
            "W-1 · Schichtdicke / Spessore");
  EXPECT_EQ(p.catalog, before.catalog);
  EXPECT_EQ(p.cases, before.cases);
  // A type that no exterior face uses is dropped, however it is built: here none is left.
  p.catalog = {{1, entry("AW-1", 140)}};
  ASSERT_TRUE(import_snapshot_catalog(p, snapshot({{3, other}})));
  EXPECT_TRUE(p.catalog.empty());
}

}  // namespace
}  // namespace studie::catalog
