#include "Geometriekern/src/verschneiden/prisma.hpp"

#include <gtest/gtest.h>

#include "Geometriekern/src/verschneiden/rand.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"

namespace geometriekern::verschneiden {
namespace {

using testing_support::rectangle;
using testing_support::rectangle_cw;
using B = BodyErrorCode;

TEST(BuildPrism, RectangleFacesPlanesAndNormals) {
  for (const Path& ring : {rectangle(0, 0, 4, 3), rectangle_cw(0, 0, 4, 3)}) {
    const ProfileForm body{{10, Extrude{2.5, {}}}, {ring, {}}};
    auto p = build_prism(body, false, {0, 0, 10});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sides.size(), 4u);
    EXPECT_EQ(p->planes.size(), 6u);
    EXPECT_EQ(p->faces.size(), 8u);
    EXPECT_EQ(p->base, 0);
    for (const Side& s : p->sides) {
      const Point3 mid{(s.start.x + s.end.x) / 2 - 2, (s.start.y + s.end.y) / 2 - 1.5, 0};
      EXPECT_GT(dot(mid, s.normal), 0) << "normals point away from the rectangle";
    }
    auto solid = build_solid_from_form(body);
    ASSERT_TRUE(solid);
    EXPECT_NEAR(solid->volume, 30, 1e-12);
    EXPECT_NEAR(solid->area, 2 * 12 + 2.5 * 14, 1e-12);
    EXPECT_EQ(solid->shells, 1u);
    EXPECT_TRUE(is_closed(*solid));
  }
}

TEST(BuildPrism, HoleSidesFaceIntoTheHole) {
  // The hole stored counter-clockwise is walked the other way.
  const ProfileForm body{{0, Extrude{1, {}}}, {rectangle(0, 0, 4, 4), {rectangle(1, 1, 2, 2)}}};
  auto p = build_prism(body, true, {0, 0, 0});
  ASSERT_TRUE(p);
  for (const Side& s : p->sides) {
    EXPECT_TRUE(s.source.tool);
    if (s.source.surface.ring != 1) continue;
    const Point3 mid{(s.start.x + s.end.x) / 2 - 2, (s.start.y + s.end.y) / 2 - 2, 0};
    EXPECT_LT(dot(mid, s.normal), 0);
  }
  auto solid = build_solid_from_form(body);
  ASSERT_TRUE(solid);
  EXPECT_NEAR(solid->volume, 12, 1e-12);
}

TEST(BuildPrism, ObliqueExtrusionKeepsAreaTimesHeight) {
  const ProfileForm body{{0, Extrude{2, {1, 0}}}, {rectangle(5e5, 5e5, 3, 1), {}}};
  auto p = build_prism(body, false, {5e5, 5e5, 0});
  ASSERT_TRUE(p);
  for (const Side& s : p->sides) EXPECT_NEAR(norm(s.normal), 1, 1e-15);
  EXPECT_NE(p->sides[1].normal.z, 0) << "the slanted side tilts";
  auto solid = build_solid_from_form(body);
  ASSERT_TRUE(solid);
  EXPECT_NEAR(solid->volume, 6, 6e-9);
}

TEST(BuildSolidFromForm, Refusals) {
  Path ring = rectangle(0, 0, 1, 1);
  ring.edges[1] = Arc{{1.2, 0.5}, {1, 1}};
  Path many = testing_support::regular(0, 0, 10, 255);
  struct Row {
    const char* name;
    ProfileForm body;
    B code;
  } rows[] = {
      {"arc edge", {{0, Extrude{1, {}}}, {ring, {}}}, B::CurvedEdge},
      {"revolve", {{0, Revolve{{0, 0}, 1, 0, 1}}, {rectangle(0, 0, 1, 1), {}}}, B::NotExtrusion},
      {"255 edges before the motion", {{0, Revolve{{0, 0}, 1, 0, 1}}, {many, {}}}, B::TooComplex},
      {"too low", {{0, Extrude{1e-7, {}}}, {rectangle(0, 0, 1, 1), {}}}, B::Dimensions},
  };
  for (const Row& r : rows) {
    auto s = build_solid_from_form(r.body);
    ASSERT_FALSE(s) << r.name;
    EXPECT_EQ(s.error().code, r.code) << r.name;
  }
  EXPECT_TRUE(build_solid_from_form({{0, Extrude{1, {}}}, {testing_support::regular(0, 0, 10, 254), {}}}));
}

}  // namespace
}  // namespace geometriekern::verschneiden
