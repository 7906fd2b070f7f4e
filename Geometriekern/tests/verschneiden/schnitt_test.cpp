#include "Geometriekern/src/verschneiden/schnitt.hpp"

#include <gtest/gtest.h>

#include "Geometriekern/src/verschneiden/prisma.hpp"
#include "Geometriekern/src/verschneiden/rand.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"
#include "Geometriekern/tests/verschneiden/solid_fixtures.hpp"

namespace geometriekern::verschneiden {
namespace {

using B = BodyErrorCode;

Solid unit_cube() {
  SolidBudget budget;
  auto s = evaluate_boundary(testing::box_faces({0, 0, 0}, {1, 1, 1}), {}, 1e-10, budget);
  EXPECT_TRUE(s);
  return s ? *s : Solid{};
}

TEST(ComputeSolidSection, CubeAtMiddleTopAndBottom) {
  const Solid cube = unit_cube();
  for (const double level : {0.5, 1.0, 0.0}) {
    auto s = compute_solid_section(cube, level);
    ASSERT_TRUE(s) << level;
    ASSERT_EQ(s->loops.size(), 1u) << level;
    EXPECT_EQ(s->loops[0].points.size(), 4u) << "mid-edge points merged at " << level;
    EXPECT_DOUBLE_EQ(s->loops[0].area, 1);
    EXPECT_DOUBLE_EQ(s->area, 1);
    EXPECT_DOUBLE_EQ(s->length, 4);
  }
  auto above = compute_solid_section(cube, 1.0001);
  ASSERT_TRUE(above);
  EXPECT_TRUE(above->loops.empty());
  EXPECT_EQ(above->area, 0);
  EXPECT_EQ(compute_solid_section(cube, std::nan("")).error().code, B::SectionFailed);
  auto none = compute_solid_section(Solid{}, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->loops.empty());
}

TEST(ComputeSolidSection, HoleLoopComesSecondWithNegativeArea) {
  const ProfileForm body{{0, Extrude{2, {}}},
                         {testing_support::rectangle(0, 0, 4, 4), {testing_support::rectangle(1, 1, 1, 2)}}};
  auto solid = build_solid_from_form(body);
  ASSERT_TRUE(solid);
  auto s = compute_solid_section(*solid, 1.3);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->loops.size(), 2u);
  EXPECT_NEAR(s->loops[0].area, 16, 1e-12);
  EXPECT_NEAR(s->loops[1].area, -2, 1e-12);
  EXPECT_NEAR(s->area, 14, 1e-12);
  EXPECT_NEAR(s->length, 22, 1e-12);
}

TEST(ComputeSolidSection, OpenOrInsideOutSolidsFail) {
  const Solid cube = unit_cube();
  Solid open = cube;
  std::erase_if(open.faces, [](const Facet& f) {
    return f.source.surface.kind == SurfaceKind::Edge && f.source.surface.edge == 1;
  });
  EXPECT_EQ(compute_solid_section(open, 0.5).error().code, B::SectionFailed);
  Solid dangling = cube;
  dangling.faces[5].nodes[1] = std::uint32_t(cube.points.size());
  EXPECT_EQ(compute_solid_section(dangling, 0.5).error().code, B::SectionFailed);
  Solid inverted = cube;
  for (Facet& f : inverted.faces) std::swap(f.nodes[1], f.nodes[2]);
  EXPECT_EQ(compute_solid_section(inverted, 0.5).error().code, B::SectionFailed);
}

TEST(ComputeSectionAt, VerticalCutThroughTheCubeCentre) {
  const Solid cube = unit_cube();
  auto s = compute_section_at(cube, 0.5, 0.5, 1, 0);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->loops.size(), 1u);
  EXPECT_DOUBLE_EQ(s->area, 1);
  for (Point p : s->loops[0].points) {
    EXPECT_EQ(std::abs(p.x), 0.5);
    EXPECT_TRUE(p.y == 0 || p.y == 1);
  }
  EXPECT_EQ(compute_section_at(cube, 0.5, 0.5, 0, 0).error().code, B::SectionFailed);
  EXPECT_EQ(compute_section_at(cube, 2e6, 0.5, 1, 0).error().code, B::SectionFailed);
  // A diagonal cut: the rectangle sqrt(2) wide.
  auto d = compute_section_at(cube, 0, 0, 1, 1);
  ASSERT_TRUE(d);
  EXPECT_NEAR(d->area, std::sqrt(2.0), 1e-12);
}

}  // namespace
}  // namespace geometriekern::verschneiden
