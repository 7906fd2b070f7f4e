/*
 * Builds meshes from checked forms and tests them for counts, orientation, closedness and volume.
 * The path runs from check_form through flatten_profile and triangulate_cap to mesh_form, whose
 * numbers are the largest chord deviation and the limit on triangles. The resulting Mesh then goes
 * to check_mesh, mesh_is_closed and compute_mesh_volume. Volumes are compared with hand-worked
 * values or with the quantities that check_form computed without a mesh.
 */
#include "Geometriekern/src/koerper/mesh.hpp"
#include "Grundlage/tests/support/random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>

#include "Geometriekern/tests/koerper/body_fixtures.hpp"
#include "Geometriekern/tests/support/fixtures.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"

namespace geometriekern::koerper {
namespace {

using testing_support::rectangle;
using testing_support::rectangle_cw;
using B = BodyErrorCode;
constexpr double kPi = std::numbers::pi;

// A refusal is recorded as a test failure with its code, and an empty form is returned so that the
// caller can go on.
CheckedForm checked(const Profile& p, const Form& f, const Path* guide = nullptr) {
  auto c = check_form(p, f, guide);
  EXPECT_TRUE(c) << (c ? 0 : int(c.error().code));
  return c ? *c : CheckedForm{};
}

// Kinds that do not occur get no entry, so at() in the tests throws for a missing part instead of
// giving 0.
std::map<MeshPartKind, int> part_counts(const Mesh& m) {
  std::map<MeshPartKind, int> n;
  for (const MeshTriangle& t : m.triangles) ++n[t.part.kind];
  return n;
}

TEST(MeshForm, ExtrudedSquareIsAClosedBox) {
  const Profile square{rectangle(0, 0, 1, 1), {}};
  const CheckedForm c = checked(square, {0, Extrude{1, {0.3, 0}}});
  auto m = mesh_form(c, 0.01, 120'000);
  ASSERT_TRUE(m);
  // Four corners at each end, shared by caps and walls. Two triangles per cap and two for each of
  // four walls make 12, which is why a limit of 10 is refused below.
  EXPECT_EQ(m->vertices.size(), 8u);
  EXPECT_EQ(m->triangles.size(), 12u);
  const auto n = part_counts(*m);
  EXPECT_EQ(n.at(MeshPartKind::Start), 2);
  EXPECT_EQ(n.at(MeshPartKind::End), 2);
  EXPECT_EQ(n.at(MeshPartKind::Outside), 8);
  EXPECT_TRUE(check_mesh(*m));
  EXPECT_NEAR(compute_mesh_volume(*m), 1, 1e-15);
  EXPECT_EQ(mesh_form(c, 0.01, 10).error().code, B::TooManyPieces);
  EXPECT_EQ(mesh_form(c, 1e-10, 120'000).error().code, B::Dimensions);
}

TEST(MeshForm, HoleWallsFaceIntoTheHole) {
  // The hole is given in the same sense as the outside, so its walls face correctly only if the
  // sense is evened out on the way to the mesh.
  const Profile holed{rectangle(0, 0, 4, 4), {rectangle(1, 1, 2, 2)}};
  auto m = mesh_form(checked(holed, {0, Extrude{2, {}}}), 0.01, 120'000);
  ASSERT_TRUE(m);
  const auto n = part_counts(*m);
  // A cap with 8 corners and one hole takes 8 + 2 * 1 - 2 = 8 triangles.
  EXPECT_EQ(n.at(MeshPartKind::Start), 8);
  EXPECT_EQ(n.at(MeshPartKind::End), 8);
  EXPECT_EQ(n.at(MeshPartKind::Hole), 8);
  EXPECT_NEAR(compute_mesh_volume(*m), 24, 1e-12);
  for (const MeshTriangle& t : m->triangles) {
    if (t.part.kind != MeshPartKind::Hole) continue;
    EXPECT_EQ(t.part.hole, 0u);
    const auto [a, b, c] = triangle_corners(*m, t);
    const double nx = (b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y);
    const double ny = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
    // Points from the hole's axis at (2, 2) to the middle of the triangle. A negative product with
    // the normal means the wall faces the axis and so out of the solid; z can be left out because
    // the walls are upright.
    const double mx = (a.x + b.x + c.x) / 3 - 2, my = (a.y + b.y + c.y) / 3 - 2;
    EXPECT_LT(nx * mx + ny * my, 0) << "a hole wall faces the hole's axis";
  }
}

TEST(MeshForm, FullRevolutionOfASquare) {
  const Profile square{rectangle(0, 0, 1, 1), {}};
  for (const double angle : {kurve::kTwoPi, -kurve::kTwoPi}) {
    auto m = mesh_form(checked(square, {0, Revolve{{0, 0}, 1, 0, angle}}), 0.01, 120'000);
    ASSERT_TRUE(m);
    // 45 stations of 4 corners. The last step joins the first station again, so there are no caps
    // and no doubled vertices: 45 * 4 walls * 2 triangles = 360. Turning the other way must give
    // the same positive volume.
    EXPECT_EQ(m->vertices.size(), 45u * 4);
    EXPECT_EQ(m->triangles.size(), 360u);
    // The annulus between radii 1 and 2 as a 45-gon ring, 1 high.
    EXPECT_NEAR(compute_mesh_volume(*m), 22.5 * std::sin(2 * kPi / 45) * 3, 1e-12);
    EXPECT_TRUE(check_mesh(*m));
  }
}

TEST(MeshForm, PartialRevolutionAndSweepMatchTheirVolumes) {
  const Profile holed{rectangle(0, 0, 4, 2), {rectangle_cw(2.5, 0.5, 1, 1)}};
  const CheckedForm rev = checked(holed, {0, Revolve{{5, 5}, 1, 0.3, -kPi / 2}});
  auto m = mesh_form(rev, 0.001, 120'000);
  ASSERT_TRUE(m);
  // Chords replace the arcs, so the volume only comes near the exact one and the bound is
  // relative.
  EXPECT_NEAR(compute_mesh_volume(*m), rev.quantities.volume, rev.quantities.volume * 1e-3);

  const Path guide = line_and_arc_guide();
  const CheckedForm sw = checked(holed, {1, Sweep{0.5}}, &guide);
  auto s = mesh_form(sw, 0.002, 120'000);
  ASSERT_TRUE(s);
  EXPECT_TRUE(check_mesh(*s));
  EXPECT_NEAR(compute_mesh_volume(*s), sw.quantities.volume, sw.quantities.volume * 1e-3);
  // Sections stand on the base: the lowest drawn edge (max y) at z = base.
  double zmin = 1e9, zmax = -1e9;
  for (const Point3& v : s->vertices) zmin = std::min(zmin, v.z), zmax = std::max(zmax, v.z);
  // Exact, since the section stands upright at each station: y = 2 lands on the base 1 and y = 0
  // on 1 + 2 = 3.
  EXPECT_EQ(zmin, 1);
  EXPECT_EQ(zmax, 3);
}

TEST(MeshForm, StationAndPointLimits) {
  const Profile round{testing_support::circle(0, 0, 1), {}};
  // Chords within 1e-9 of a unit circle need some 70,000 points, past the 4,097 of a flat profile.
  EXPECT_EQ(mesh_form(checked(round, {0, Extrude{1, {}}}), 1e-9, 1'000'000).error().code, B::TooManyPieces);
  // A square needs no more points at a finer tolerance, so here the steps alone drive the size:
  // 140,000 * 4 * 2 is 1.12 million triangles, past the million allowed.
  const Profile square{rectangle(0, 0, 1, 1), {}};
  // 4 * asin(sqrt(5e-10 / 2 / 2)) is about 4.5e-5 rad: some 140,000 steps for a full turn.
  EXPECT_EQ(
      mesh_form(checked(square, {0, Revolve{{0, 0}, 1, 0, kurve::kTwoPi}}), 1e-9, 1'000'000).error().code,
      B::TooManyPieces);
}

TEST(MeshForm, CoarseChordsTouchingAHoleAreRetriedFiner) {
  // A circle of radius 1 with a small square hole 0.002 inside its edge: at 0.05 the chords cut the hole.
  const double h = 0.05;
  const Profile p{testing_support::circle(0, 0, 1), {rectangle(0.998 - h, -h / 2, h, h)}};
  const CheckedForm c = checked(p, {0, Extrude{1, {}}});
  // flatten_profile works at the given tolerance only and reports the collision. mesh_form gets
  // the same 0.05 below and must succeed, so the retry lies in mesh_form.
  EXPECT_EQ(flatten_profile(c, 0.05).error().code, B::NotClosed);
  auto m = mesh_form(c, 0.05, 120'000);
  ASSERT_TRUE(m);
  EXPECT_TRUE(check_mesh(*m));
  EXPECT_NEAR(compute_mesh_volume(*m), c.quantities.volume, 0.01);
}

TEST(TriangulateCap, CollinearPointsAreSplitIntoTheCap) {
  // A rectangle with a midpoint on its bottom side, and a hole with one on its top side.
  const Profile p{testing_support::polygon({{0, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}}),
                  {testing_support::polygon({{1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 1}})}};
  const CheckedForm c = checked(p, {0, Extrude{1, {}}});
  auto flat = flatten_profile(c, 0.01);
  ASSERT_TRUE(flat);
  auto cap = triangulate_cap(*flat);
  ASSERT_TRUE(cap);
  // 10 points and one hole: the points in the middle of a side count like corners.
  EXPECT_EQ(cap->size(), 10u + 2 - 2);
  double area = 0;
  for (const auto& t : *cap) {
    const double o = cross(flat->points[t[1]] - flat->points[t[0]], flat->points[t[2]] - flat->points[t[0]]);
    // Strictly positive: three points in a row, such as (0, 0), (2, 0), (4, 0), must not form a
    // triangle. Leaving the middle point out is no way round it, because the walls have edges on
    // both halves of that side and the cap must match them.
    EXPECT_GT(o, 0);
    area += o / 2;
  }
  EXPECT_NEAR(area, 10, 1e-12);
  auto m = mesh_form(c, 0.01, 1000);
  ASSERT_TRUE(m);
  EXPECT_TRUE(check_mesh(*m));
}

// Random polygon profiles with holes: every motion gives a closed mesh; an extrusion's volume is exact and a
// revolution's approaches the checked volume as the chords shrink.
TEST(MeshForm, RandomProfilesGiveClosedMeshes) {
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> unit(0, 1);
  for (int k = 0; k < 40; ++k) {
    std::vector<Point> outside;
    const int n = 12 + int(rng() % 40);
    for (int i = 0; i < n; ++i) {
      // Even with 12 corners the widest step is 1.4 * 30 = 42 degrees, so the sides stay 4 *
      // cos(21°), about 3.7, from (10, 10). A hole reaches at most 1 + 2 = 3, so it stays inside.
      const double a = 2 * kPi * (i + 0.4 * unit(rng)) / n, r = 4 + 2 * unit(rng);
      outside.push_back({10 + r * std::cos(a), 10 + r * std::sin(a)});
    }
    Profile p{testing_support::polygon(outside), {}};
    if (k % 2)
      p.holes.push_back(testing_support::regular(10 + unit(rng), 10, 1 + unit(rng), 3 + int(rng() % 6)));
    const CheckedForm ex = checked(p, {unit(rng), Extrude{1 + unit(rng), {unit(rng), -unit(rng)}}});
    auto m = mesh_form(ex, 0.01, 120'000);
    ASSERT_TRUE(m) << k;
    EXPECT_TRUE(check_mesh(*m)) << k;
    EXPECT_NEAR(compute_mesh_volume(*m), ex.quantities.volume, 1e-10 * ex.quantities.volume) << k;
    // The angle lies between 1 and 5 rad, short of a full turn, so these bodies have end caps;
    // every third one turns backwards.
    const CheckedForm rv =
        checked(p, {0, Revolve{{0, 0}, 0.5, unit(rng), (k % 3 ? 1 : -1) * (1 + 4 * unit(rng))}});
    auto r = mesh_form(rv, 0.001, 1'000'000);
    ASSERT_TRUE(r) << k;
    EXPECT_TRUE(check_mesh(*r)) << k;
    EXPECT_NEAR(compute_mesh_volume(*r), rv.quantities.volume, 1e-3 * rv.quantities.volume) << k;
  }
}

// Each copy of a good box gets one fault: a missing triangle, a reversed one, a vertex out of
// range, an index of 8 where 0 to 7 exist, two vertices in one place, and all triangles twice.
TEST(CheckMesh, RejectsOpenFlippedAndBrokenMeshes) {
  const Profile square{rectangle(0, 0, 1, 1), {}};
  auto box = mesh_form(checked(square, {0, Extrude{1, {}}}), 0.01, 100);
  ASSERT_TRUE(box);
  Mesh open = *box;
  open.triangles.pop_back();
  Mesh flipped = *box;
  std::swap(flipped.triangles[0].b, flipped.triangles[0].c);
  Mesh far = *box;
  far.vertices[0].x = 2e6;
  Mesh index = *box;
  index.triangles[0].a = 8;
  Mesh flat = *box;
  flat.vertices[1] = flat.vertices[0];
  Mesh doubled = *box;
  doubled.triangles.insert(doubled.triangles.end(), box->triangles.begin(), box->triangles.end());
  for (const Mesh* m : {&open, &flipped, &far, &index, &flat, &doubled}) EXPECT_FALSE(check_mesh(*m));
  EXPECT_FALSE(check_mesh(Mesh{}));
  // The topological closedness ignores coordinates: a far or flat vertex keeps the hull closed.
  EXPECT_TRUE(mesh_is_closed(*box));
  EXPECT_TRUE(mesh_is_closed(far));
  EXPECT_TRUE(mesh_is_closed(flat));
  // These three change which edges meet: one leaves edges without a partner, one runs them the
  // wrong way, one uses them twice.
  for (const Mesh* m : {&open, &flipped, &doubled}) EXPECT_FALSE(mesh_is_closed(*m));
  EXPECT_EQ(compute_mesh_volume(Mesh{}), 0);
}

TEST(FlattenPath, PointsAndLimits) {
  auto circle = flatten_path(testing_support::circle(0, 0, 1), 0.01, 1000);
  ASSERT_TRUE(circle);
  // The start point is repeated exactly at the end of a closed path.
  EXPECT_EQ(circle->front(), circle->back());
  for (Point p : *circle) EXPECT_NEAR(norm(p), 1, 1e-15);
  // Chords within 1e-11 of a unit circle need some 700,000 points against 1,000 allowed. At 0.01
  // about 23 chords are needed, so a limit of 4 is refused as well.
  EXPECT_TRUE(testing_support::fails_with(flatten_path(testing_support::circle(0, 0, 1), 1e-11, 1000),
                                          ProfileErrorCode::TooLarge));
  EXPECT_TRUE(testing_support::fails_with(flatten_path(testing_support::circle(0, 0, 1), 0.01, 4),
                                          ProfileErrorCode::TooLarge));
}

TEST(PlanVectors, Helpers) {
  EXPECT_EQ(distance_between_points({1, 1}, {4, 5}), 5);
  EXPECT_EQ(vector_length(-3, 4), 5);
  EXPECT_EQ(normalize_vector(0, -2), (Point{0, -1}));
  // Too short or infinite vectors have no usable direction and give an empty result.
  EXPECT_FALSE(normalize_vector(1e-15, 0));
  EXPECT_FALSE(normalize_vector(std::numeric_limits<double>::infinity(), 0));
  EXPECT_EQ(angle_of_vector(0, 1), kPi / 2);
}

}  // namespace
}  // namespace geometriekern::koerper
