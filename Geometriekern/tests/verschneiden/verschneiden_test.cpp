#include "Geometriekern/src/verschneiden/verschneiden.hpp"

#include <gtest/gtest.h>

#include "Geometriekern/src/profil/bearbeiten.hpp"
#include "Geometriekern/src/verschneiden/rand.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"

namespace geometriekern::verschneiden {
namespace {

using testing_support::rectangle;
using B = BodyErrorCode;
using O = Operation;

ProfileForm box(double x, double y, double w, double d, double base = 0, double h = 1) {
  return {{base, Extrude{h, {}}}, {rectangle(x, y, w, d), {}}};
}

struct Row {
  const char* name;
  ProfileForm target, tool;
  Operation op;
  double volume;
  std::uint32_t shells;
};

TEST(CombineSolids, VolumesAndShells) {
  const Row rows[] = {
      {"disjoint intersection", box(0, 0, 1, 1), box(3, 0, 1, 1), O::Intersection, 0, 0},
      {"disjoint union", box(0, 0, 1, 1), box(3, 0, 1, 1), O::Union, 2, 2},
      {"disjoint difference", box(0, 0, 1, 1), box(3, 0, 1, 1), O::Difference, 1, 1},
      {"face-sharing union", box(0, 0, 1, 1), box(1, 0, 1, 1), O::Union, 2, 1},
      {"equal difference", box(0, 0, 1, 1), box(0, 0, 1, 1), O::Difference, 0, 0},
      {"equal union", box(0, 0, 1, 1), box(0, 0, 1, 1), O::Union, 1, 1},
      {"equal intersection", box(0, 0, 1, 1), box(0, 0, 1, 1), O::Intersection, 1, 1},
      {"overlap difference", box(0, 0, 2, 2), box(1, 1, 2, 2), O::Difference, 3, 1},
      {"overlap union", box(0, 0, 2, 2), box(1, 1, 2, 2), O::Union, 7, 1},
      {"overlap intersection", box(0, 0, 2, 2), box(1, 1, 2, 2), O::Intersection, 1, 1},
      {"inner cavity", box(0, 0, 3, 3, 0, 3), box(1, 1, 1, 1, 1, 1), O::Difference, 26, 2},
      {"hole drilled through", box(0, 0, 3, 3), box(1, 1, 1, 1, -1, 3), O::Difference, 8, 1},
      {"far from the origin", box(999'980, -999'990, 2, 2), box(999'981, -999'989, 2, 2), O::Union, 7, 1},
  };
  for (const Row& r : rows) {
    auto s = combine_solids(r.target, r.tool, r.op);
    ASSERT_TRUE(s) << r.name << ": code " << int(s.error().code);
    EXPECT_NEAR(s->volume, r.volume, 1e-9 * std::max(1.0, r.volume)) << r.name;
    EXPECT_EQ(s->shells, r.shells) << r.name;
    EXPECT_TRUE(is_closed(*s)) << r.name;
  }
}

TEST(CombineSolids, FaceSharingUnionLeavesNoCreaseAcrossTheContact) {
  auto s = combine_solids(box(0, 0, 1, 1), box(1, 0, 1, 1), O::Union);
  ASSERT_TRUE(s);
  for (const Facet& f : s->faces) {
    const auto c = facet_corners(*s, f);
    EXPECT_FALSE(c[0].x == 1 && c[1].x == 1 && c[2].x == 1) << "a facet on the former contact face";
  }
  for (const Segment& e : s->edges) EXPECT_FALSE(e.start.x == 1 && e.end.x == 1 && e.start.z != e.end.z);
}

TEST(CombineSolids, CavityFacesComeFromTheToolReversed) {
  auto s = combine_solids(box(0, 0, 3, 3, 0, 3), box(1, 1, 1, 1, 1, 1), O::Difference);
  ASSERT_TRUE(s);
  int tool_facets = 0;
  for (const Facet& f : s->faces) tool_facets += f.source.tool;
  EXPECT_EQ(tool_facets, 4 * 4 + 2 + 2) << "sides fanned, caps as their two triangles";
  int tool_creases = 0;
  for (const Segment& e : s->edges) tool_creases += e.key.pair[0].tool && e.key.pair[1].tool;
  EXPECT_EQ(tool_creases, 12);
}

TEST(CombineSolids, TurnAndShiftKeepVolumesAndShells) {
  const ProfileForm a{{0, Extrude{2, {0.3, -0.2}}}, {testing_support::regular(0, 0, 3, 7, 0.2), {}}};
  const ProfileForm b{{0.5, Extrude{2.5, {}}},
                      {testing_support::regular(1.5, 0.5, 2, 5), {rectangle(1, 0, 0.5, 0.5)}}};
  const Change moves[] = {Rotate{{10, -3}, 0.7}, Rotate{{0, 0}, -2.1}, Reflect{{2, 2}, 0.4}};
  for (const Operation op : {O::Difference, O::Union, O::Intersection}) {
    auto ref = combine_solids(a, b, op);
    ASSERT_TRUE(ref);
    for (const Change& c : moves) {
      auto moved = [&](const ProfileForm& f) {
        ProfileForm m{f.form, profil::map_profile_points(f.profile, c)};
        auto& ex = std::get<Extrude>(m.form.motion);
        const Point o =
            profil::apply_change_to_point(c, ex.offset) - profil::apply_change_to_point(c, {0, 0});
        ex.offset = o;
        return m;
      };
      auto s = combine_solids(moved(a), moved(b), op);
      ASSERT_TRUE(s) << int(op);
      EXPECT_NEAR(s->volume, ref->volume, 1e-11 * ref->volume) << int(op);
      EXPECT_NEAR(s->area, ref->area, 1e-11 * ref->area) << int(op);
      EXPECT_EQ(s->shells, ref->shells) << int(op);
    }
  }
}

TEST(CombineSolids, CreaseKeysSurviveAMove) {
  auto a = combine_solids(box(0, 0, 2, 2), box(1, 1, 2, 2), O::Difference);
  auto b = combine_solids(box(0, 0, 2, 2), box(1.25, 0.75, 2, 2), O::Difference);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->edges.size(), b->edges.size());
  for (std::size_t i = 0; i < a->edges.size(); ++i) EXPECT_EQ(a->edges[i].key, b->edges[i].key);
}

TEST(CombineSolids, Refusals) {
  Path arc = rectangle(0, 0, 1, 1);
  arc.edges[1] = Arc{{1.2, 0.5}, {1, 1}};
  const ProfileForm revolve{{0, Revolve{{0, 0}, 1, 0, 1}}, {arc, {}}};
  const ProfileForm many{{0, Extrude{1, {}}}, {testing_support::regular(0, 0, 10, 255), {}}};
  const ProfileForm limit{{0, Extrude{1, {}}}, {testing_support::regular(0, 0, 10, 254), {}}};
  EXPECT_EQ(combine_solids(box(0, 0, 1, 1), {{0, Extrude{1, {}}}, {arc, {}}}, O::Union).error().code,
            B::CurvedEdge);
  EXPECT_EQ(combine_solids(revolve, box(0, 0, 1, 1), O::Union).error().code, B::NotExtrusion);
  EXPECT_EQ(combine_solids(box(0, 0, 1, 1), many, O::Union).error().code, B::TooComplex);
  EXPECT_TRUE(combine_solids(limit, box(0, 0, 1, 1), O::Difference));
}

TEST(ClassifyFaces, ATiltedSliverOnABoundaryIsDegenerate) {
  auto a = build_prism(box(0, 0, 1, 1), false, {});
  auto b = build_prism(box(0, 0, 1, 1), true, {});
  ASSERT_TRUE(a && b);
  // Thinner than the tolerance against the top of b, but tilted against it.
  a->faces = {{a->faces[0].source,
               {0.5, 0.5, 1},
               {0.6, 0, 0.8},
               {{0.5, 0.5, 1}, {0.5 + 0.8e-10, 0.5, 1 - 0.6e-10}, {0.5, 0.5 + 1e-10, 1}}}};
  SolidBudget budget;
  std::vector<Face> out;
  auto r = classify_faces(*a, *b, O::Union, 1e-10, budget, out);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, B::Degenerate);
  EXPECT_LT(budget.remaining, SolidBudget{}.remaining);
  SolidBudget empty{3};
  EXPECT_EQ(classify_faces(*a, *b, O::Union, 1e-10, empty, out).error().code, B::TooComplex);
}

}  // namespace
}  // namespace geometriekern::verschneiden
