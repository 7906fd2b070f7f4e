#include "Geometriekern/src/verschneiden/verschneiden.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <random>
#include <thread>
#include <vector>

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

// A regular hexagon prism (radius 1 about (0.3, 0.2), phase 0.1, height 1) turned about its centre or
// (family 'p') about its first corner; an
// axis-parallel 3 x 7 box at (10, 20), 3 high, shifted along (1, 1); a ten-pointed star (radii 1 and 0.5),
// 1 high, shifted along x. Each against its unmoved self.
ProfileForm nearly(char family, double by) {
  std::vector<Point> ring;
  if (family == 'h' || family == 'p') {
    const Point pivot = family == 'h' ? Point{0.3, 0.2} : Point{0.3 + std::cos(0.1), 0.2 + std::sin(0.1)};
    for (int i = 0; i < 6; ++i) {
      const double a = 0.1 + 2 * std::numbers::pi * i / 6;
      const double x = 0.3 + std::cos(a) - pivot.x, y = 0.2 + std::sin(a) - pivot.y;
      ring.push_back(
          {pivot.x + std::cos(by) * x - std::sin(by) * y, pivot.y + std::sin(by) * x + std::cos(by) * y});
    }
  } else if (family == 'b') {
    ring = {{10 + by, 20 + by}, {13 + by, 20 + by}, {13 + by, 27 + by}, {10 + by, 27 + by}};
  } else {
    for (int i = 0; i < 10; ++i) {
      const double a = 2 * std::numbers::pi * i / 10, r = i % 2 ? 0.5 : 1.0;
      ring.push_back({by + r * std::cos(a), r * std::sin(a)});
    }
  }
  return {{0, Extrude{family == 'b' ? 3.0 : 1.0, {}}}, {testing_support::polygon(ring), {}}};
}

TEST(CombineSolids, NearlyCoincidentOperands) {
  // Volumes and shells from CGAL's exact corefinement of the same prisms. A code instead: the sliver between
  // the two is thinner than the weld radius and the operation refuses it. Where the move stays within the
  // tolerance the operands count as one body, and the sliver volume is within the plausibility slack.
  struct Near {
    char family;
    double by;
    Operation op;
    double volume;
    std::uint32_t shells;
    std::optional<B> code;
  };
  const Near rows[] = {
      {'h', 1e-9, O::Difference, 7.5000001162934164e-10, 6, B::Degenerate},
      {'h', 1e-9, O::Union, 2.5980762121033161, 1, B::Degenerate},
      {'h', 1e-9, O::Intersection, 2.5980762106033159, 1, {}},
      {'h', 3e-9, O::Difference, 2.2499998749455515e-09, 6, {}},
      {'h', 3e-9, O::Union, 2.5980762136033162, 1, {}},
      {'h', 3e-9, O::Intersection, 2.5980762091033158, 1, {}},
      {'h', 1e-8, O::Difference, 7.4999998106018061e-09, 6, {}},
      {'h', 1e-8, O::Union, 2.5980762188533166, 1, {}},
      {'h', 1e-8, O::Intersection, 2.5980762038533163, 1, {}},
      {'h', 1e-7, O::Difference, 7.499999143434676e-08, 6, {}},
      {'h', 1e-7, O::Union, 2.5980762863533071, 1, {}},
      {'h', 1e-7, O::Intersection, 2.5980761363533249, 1, {}},
      {'h', 1e-6, O::Difference, 7.4999913403613977e-07, 6, {}},
      {'h', 1e-6, O::Union, 2.5980769613524499, 1, {}},
      {'h', 1e-6, O::Intersection, 2.5980754613541821, 1, {}},
      // Two wedges that meet along the shared corner's edge: two shells there.
      {'p', 1e-8, O::Difference, 1.9999999854909424e-08, 2, {}},
      {'p', 1e-8, O::Union, 2.5980762313533159, 1, B::Degenerate},
      {'p', 1e-8, O::Intersection, 2.5980761913533161, 1, {}},
      {'p', 1e-6, O::Difference, 1.9999994227042106e-06, 2, {}},
      {'b', 1e-10, O::Difference, 2.999984260979559e-09, 1, B::Degenerate},
      {'b', 1e-10, O::Union, 63.000000002999982, 1, B::Degenerate},
      {'b', 1e-10, O::Intersection, 62.999999997000018, 1, {}},
      {'b', 3e-10, O::Difference, 8.999984757181786e-09, 1, B::Degenerate},
      {'b', 3e-10, O::Union, 63.00000000899999, 1, B::Degenerate},
      {'b', 3e-10, O::Intersection, 62.99999999100001, 1, {}},
      {'b', 1e-9, O::Difference, 3.0000002479211125e-08, 1, {}},
      {'b', 1e-9, O::Union, 63.000000029999995, 1, {}},
      {'b', 1e-9, O::Intersection, 62.999999970000005, 1, {}},
      {'b', 1e-8, O::Difference, 3.0000002452211129e-07, 1, {}},
      {'b', 1e-8, O::Union, 63.000000300000025, 1, {}},
      {'b', 1e-8, O::Intersection, 62.999999699999975, 1, {}},
      {'b', 1e-7, O::Difference, 2.9999999677547983e-06, 1, {}},
      {'b', 1e-7, O::Union, 63.000002999999964, 1, {}},
      {'b', 1e-7, O::Intersection, 62.999997000000036, 1, {}},
      {'s', 1e-10, O::Difference, 2.1266271967151824e-10, 0, {}},
      {'s', 1e-10, O::Union, 1.4694631309438457, 1, {}},
      {'s', 1e-10, O::Intersection, 1.4694631305185202, 1, {}},
      {'s', 3e-10, O::Difference, 6.3798814574229854e-10, 3, B::Degenerate},
      {'s', 3e-10, O::Union, 1.4694631313691708, 1, B::Degenerate},
      {'s', 3e-10, O::Intersection, 1.4694631300931946, 1, B::Degenerate},
      {'s', 1e-9, O::Difference, 2.1266270317310371e-09, 3, {}},
      {'s', 1e-9, O::Union, 1.4694631328578098, 1, B::Degenerate},
      {'s', 1e-9, O::Intersection, 1.4694631286045556, 1, B::Degenerate},
      {'s', 1e-8, O::Difference, 2.1266270107409899e-08, 3, {}},
      {'s', 1e-8, O::Union, 1.469463151997453, 1, {}},
      {'s', 1e-8, O::Intersection, 1.4694631094649129, 1, {}},
      {'s', 1e-7, O::Difference, 2.1266268977888593e-07, 3, {}},
      {'s', 1e-7, O::Union, 1.4694633433938726, 1, {}},
      {'s', 1e-7, O::Intersection, 1.4694629180684933, 1, {}},
  };
  constexpr double kEps = 1e-10;  // the tolerance's floor, which all three families get
  for (const Near& r : rows) {
    char name[48];
    std::snprintf(name, sizeof name, "%c moved %g, operation %d", r.family, r.by, int(r.op));
    const ProfileForm target = nearly(r.family, 0), tool = nearly(r.family, r.by);
    auto s = combine_solids(target, tool, r.op);
    if (r.code) {
      ASSERT_FALSE(s) << name;
      EXPECT_EQ(s.error().code, *r.code) << name;
      continue;
    }
    ASSERT_TRUE(s) << name << ": code " << int(s.error().code);
    EXPECT_TRUE(is_closed(*s)) << name;
    const double each = build_solid_from_form(target)->volume;  // the plausibility slack
    EXPECT_NEAR(s->volume, r.volume, std::max((s->area + 1) * 32 * kEps, 2 * each * 1e-10)) << name;
    EXPECT_EQ(s->shells, r.shells) << name;
  }
}

// An L prism and the unit box against themselves moved diagonally by a gap above the weld radius, in four
// turns about the origin. Exact volumes: the L loses 4e - e^2, the box 2e - e^2. The cap's subdivision lines
// run through the moved corner, and both pieces beside such a line must keep their thin corner triangles.
TEST(CombineSolids, DiagonalGapsAboveTheWeldRadius) {
  const auto shape = [](bool l, double by, int quarter) {
    std::vector<Point> ring = l ? std::vector<Point>{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}
                                : std::vector<Point>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Point& p : ring) {
      p = {p.x + by, p.y + by};
      for (int q = 0; q < quarter; ++q) p = {-p.y, p.x};
    }
    return ProfileForm{{0, Extrude{1, {}}}, {testing_support::polygon(ring), {}}};
  };
  struct Gap {
    bool l;
    double by;
    std::vector<Operation> ops;
  };
  const Gap gaps[] = {{true, 1e-9, {O::Difference, O::Union, O::Intersection}},
                      {true, 5e-10, {O::Intersection}},
                      {false, 5e-10, {O::Difference, O::Union, O::Intersection}}};
  for (const Gap& g : gaps) {
    const double area = g.l ? 3 : 1, lost = g.l ? 4 * g.by - g.by * g.by : 2 * g.by - g.by * g.by;
    for (int quarter = 0; quarter < 4; ++quarter)
      for (const Operation op : g.ops) {
        const double volume = op == O::Difference ? lost : op == O::Union ? area + lost : area - lost;
        char name[64];
        std::snprintf(name,
                      sizeof name,
                      "%s moved %g, turn %d, operation %d",
                      g.l ? "L" : "box",
                      g.by,
                      quarter,
                      int(op));
        auto s = combine_solids(shape(g.l, 0, quarter), shape(g.l, g.by, quarter), op);
        EXPECT_TRUE(s) << name << ": code " << int(s.error().code);
        if (!s) continue;
        EXPECT_TRUE(is_closed(*s)) << name;
        EXPECT_NEAR(s->volume, volume, 1e-12) << name;
        EXPECT_EQ(s->shells, 1u) << name;
      }
  }
}

// The L against itself moved by half the weld radius in every diagonal, in four turns: the overlap is
// 3 - 4e + e^2 in all sixteen. A cap's subdivision line crosses the moved side halfway between two corners
// there, and both pieces beside it must take the same corner for that crossing.
TEST(CombineSolids, NearlyCoincidentLInEveryOrientation) {
  constexpr double e = 5e-10;
  const auto l = [](double dx, double dy, int quarter) {
    std::vector<Point> ring{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (Point& p : ring) {
      for (int q = 0; q < quarter; ++q) p = {-p.y, p.x};
      p = {p.x + dx, p.y + dy};
    }
    return ProfileForm{{0, Extrude{1, {}}}, {testing_support::polygon(ring), {}}};
  };
  for (int quarter = 0; quarter < 4; ++quarter)
    for (const double sx : {1.0, -1.0})
      for (const double sy : {1.0, -1.0}) {
        char name[48];
        std::snprintf(name, sizeof name, "turn %d, moved (%+g, %+g)", quarter, sx * e, sy * e);
        auto s = combine_solids(l(0, 0, quarter), l(sx * e, sy * e, quarter), O::Intersection);
        EXPECT_TRUE(s) << name << ": code " << int(s.error().code);
        if (!s) continue;
        EXPECT_TRUE(is_closed(*s)) << name;
        EXPECT_NEAR(s->volume, 2.999999998, 1e-12) << name;
        EXPECT_EQ(s->shells, 1u) << name;
      }
}

// Every facet a Boolean gives has a normal: the cross product of its corners as stored is not zero.
void expect_facets_with_normals(const Solid& s, const char* name) {
  for (const Facet& f : s.faces) {
    const auto [p, q, r] = facet_corners(s, f);
    const Point3 x = cross(q - p, r - p);
    if (x.x == 0 && x.y == 0 && x.z == 0) {
      ADD_FAILURE() << name << ": a facet without a normal";
      return;
    }
  }
}

// L, T, U and plus rings on a unit grid, turned about the origin by `turn` and moved by `by` along `towards`.
ProfileForm grid_prism(char shape, double turn, double by, double towards) {
  std::vector<Point> ring;
  switch (shape) {
    case 'L':
      ring = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
      break;
    case 'T':
      ring = {{0, 2}, {1, 2}, {1, 0}, {2, 0}, {2, 2}, {3, 2}, {3, 3}, {0, 3}};
      break;
    case 'U':
      ring = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
      break;
    default:
      ring = {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
  }
  const double c = std::cos(turn), s = std::sin(turn);
  for (Point& p : ring)
    p = {c * p.x - s * p.y + by * std::cos(towards), s * p.x + c * p.y + by * std::sin(towards)};
  return {{0, Extrude{1, {}}}, {testing_support::polygon(ring), {}}};
}

// Near-coincident copies give fan triangles thinner than the weld radius; none of them may lose its normal,
// even where the kernel accepts it as a needle. The first row is a union that gave an exactly flat facet.
TEST(CombineSolids, NearlyCoincidentGridPrismsKeepEveryNormal) {
  const auto check = [](char shape, double turn, double by, double towards, Operation op) {
    char name[96];
    std::snprintf(name,
                  sizeof name,
                  "%c turned %.17g, moved %.17g along %.17g, operation %d",
                  shape,
                  turn,
                  by,
                  towards,
                  int(op));
    auto s = combine_solids(grid_prism(shape, turn, 0, 0), grid_prism(shape, turn, by, towards), op);
    if (!s) {  // a sliver may be refused, as degenerate or too thin to join; what comes out must be sound
      EXPECT_NE(s.error().code, B::Implausible) << name;
      return;
    }
    EXPECT_TRUE(is_closed(*s)) << name;
    expect_facets_with_normals(*s, name);
  };
  check('+', 1.1319876201346863, 2.2298422496373919e-09, 4.0242595764741393, O::Union);
  std::mt19937_64 rng(136);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi), exponent(-10, -7);
  for (int i = 0; i < 400; ++i) {
    const char shape = "LTU+"[i % 4];
    const double turn = angle(rng), by = std::pow(10.0, exponent(rng)), towards = angle(rng);
    for (const Operation op : {O::Difference, O::Union, O::Intersection}) check(shape, turn, by, towards, op);
  }
}

// The boundary evaluation keeps its working lists per thread from call to call: each Boolean, run after
// larger and smaller ones, gives exactly what it gives as the first call of a thread of its own.
TEST(CombineSolids, ABooleanAfterOthersEqualsItsFirstRunOnAThread) {
  const ProfileForm column{{0, Extrude{3, {}}}, {testing_support::regular(0, 0, 10, 254), {}}};
  const ProfileForm square{{-1, Extrude{5, {}}}, {testing_support::regular(0.3, 0.2, 3, 4, 0.1), {}}};
  const ProfileForm crossing{{-1, Extrude{5, {}}}, {testing_support::regular(6, 0.5, 10, 254, 0.01), {}}};
  struct Case {
    ProfileForm target, tool;
    Operation op;
  };
  const std::vector<Case> cases = {
      {column, square, O::Difference},
      {box(0, 0, 1, 1), box(0.5, 0.5, 1, 1), O::Union},
      {column, crossing, O::Union},
      {box(0, 0, 1, 1), box(0.5, 0.25, 1, 0.5, 0.5, 1), O::Intersection},
      {column, square, O::Union},
      {box(0, 0, 1, 1), box(0, 0, 1, 1), O::Difference},
      {column, crossing, O::Intersection},
  };
  std::vector<BodyResult<Solid>> alone;
  for (const Case& c : cases)
    std::thread([&] { alone.push_back(combine_solids(c.target, c.tool, c.op)); }).join();
  for (int round = 0; round < 2; ++round)
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const auto s = combine_solids(cases[k].target, cases[k].tool, cases[k].op);
      ASSERT_TRUE(s && alone[k]) << k;
      EXPECT_TRUE(*s == *alone[k]) << k;
    }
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
