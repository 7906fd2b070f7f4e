// Closedness, volume and area of a free-form reference in model coordinates.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/gelaende/freiform.hpp"

namespace {
using namespace ortval::gelaende;

Free tetrahedron(std::string unit, double size) {
  Free f;
  f.meta = new_free_meta("t.obj");
  f.meta.unit = std::move(unit);
  f.nodes = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}, {0, 0, size}};
  f.triangles = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
  return f;
}

TEST(FreeFormMeasures, VolumeClosednessAndArea) {
  const Free t = tetrahedron("m", 6);
  EXPECT_TRUE(validate_free(t)) << validate_free(t).error().text;
  const MeshVolume v = free_mesh_volume(t);
  EXPECT_TRUE(v.closed);
  EXPECT_NEAR(v.volume, 36, 1e-9);  // Y mirrored by the default placement: the magnitude stays
  EXPECT_NEAR(free_mesh_volume(tetrahedron("cm", 600)).volume, 36, 1e-9);
  EXPECT_NEAR(free_surface_area(t), 3 * 18 + std::sqrt(3.0) / 4 * 72, 1e-9);

  Free flipped = t;
  std::swap(flipped.triangles[2][0], flipped.triangles[2][1]);
  EXPECT_FALSE(free_mesh_volume(flipped).closed);
  Free two = t;
  for (auto n : t.nodes) two.nodes.push_back({n[0] + 20, n[1], n[2]});
  for (auto tri : t.triangles) two.triangles.push_back({tri[0] + 4, tri[1] + 4, tri[2] + 4});
  EXPECT_FALSE(free_mesh_volume(two).closed);                   // every edge paired, but two shells
  EXPECT_FALSE(free_mesh_volume(tetrahedron("mm", 1)).closed);  // 1.7e-10 m³ is no body

  const Free roof = sample_roof_free();
  EXPECT_TRUE(validate_free(roof));
  EXPECT_FALSE(free_mesh_volume(roof).closed);
  EXPECT_GT(free_surface_area(roof), 50);
}

}  // namespace
