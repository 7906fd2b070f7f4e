// Wall build-ups, junction extents, layer solids, slab edges and the item-list evaluations, each on the
// figures the layer geometry is specified with.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/layer_record.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::schichten {
namespace {

using fixtures::door;
using fixtures::wall;
using fixtures::window;
using gebaeude::Kind;

Item wall_t(std::uint32_t id, Pt a, Pt b, double thick, double height = 2.5) {
  Item w = wall(id, a, b, height);
  w.thick = thick;
  return w;
}

// A build-up that never fits, so the wall stays unlayered.
detail::Spec misfit() {
  // A core of 1 mm brings the layers to about 10 + 160 + 1 + 15 = 186 mm, far from the wall
  // thicknesses it is used with. Such a wall counts as one layer with two boundaries, which keeps
  // the expected junction figures down to half a thickness either way.
  detail::Spec s;
  s.core = 1;
  return s;
}

std::vector<std::string> names(const std::vector<WallLayer>& layers) {
  std::vector<std::string> out;
  for (const auto& l : layers) out.emplace_back(l.name);
  return out;
}

// ---- build-up and layers

TEST(WallBuildUp, LayersFromTheBuildUp) {
  struct Row {
    const char* name;
    double thick;
    std::optional<detail::Spec> spec;  // stored in the walls map
    std::vector<std::string> layers;
    // Left empty, the depths are not checked for that row.
    std::vector<double> depths;
    bool is_explicit;
  };
  detail::Spec clt, concrete, wood;
  clt.system = detail::CoreSystem::clt;
  concrete.concrete = true;
  wood.wood = true;
  // The default build-up is 10 + 160 + 175 + 15 = 360 mm, and its running sum gives the depths. A
  // stored build-up is used if it meets the wall thickness within a tolerance between 0.04 and 0.1
  // mm; the last boundary is then the wall's own thickness, 0.36004, and not the sum. If it does
  // not fit, the wall is a single layer and not explicit. With nothing stored, the 0.24 m wall
  // gets 40 mm of insulation and is layered, but not explicit either.
  const std::vector<Row> rows = {
      {"new build-up at 0.36",
       0.36,
       detail::Spec{},
       {"Außenputz", "Mineralwolle", "Mauerwerk", "Innenputz"},
       {0, 0.010, 0.170, 0.345, 0.360},
       true},
      {"new spec at 0.37", 0.37, detail::Spec{}, {"Ungeschichtet"}, {0, 0.37}, false},
      {"0.04 mm off still fits",
       0.36004,
       detail::Spec{},
       {"Außenputz", "Mineralwolle", "Mauerwerk", "Innenputz"},
       {0, 0.010, 0.170, 0.345, 0.36004},
       true},
      {"0.1 mm off does not", 0.3601, detail::Spec{}, {"Ungeschichtet"}, {0, 0.3601}, false},
      {"clt core", 0.36, clt, {"Außenputz", "Mineralwolle", "Brettsperrholz", "Innenputz"}, {}, true},
      {"concrete without system",
       0.36,
       concrete,
       {"Außenputz", "Mineralwolle", "Stahlbeton", "Innenputz"},
       {},
       true},
      {"wood fibre", 0.36, wood, {"Außenputz", "Holzfaser", "Mauerwerk", "Innenputz"}, {}, true},
      {"rejected by the check", 0.36, misfit(), {"Ungeschichtet"}, {}, false},
      {"standard build-up for the thickness",
       0.24,
       std::nullopt,
       {"Außenputz", "Mineralwolle", "Mauerwerk", "Innenputz"},
       {0, 0.010, 0.050, 0.225, 0.24},
       false},
  };
  for (const Row& r : rows) {
    projekt::Book m;
    Item w = wall_t(7, {0, 0}, {4, 0}, r.thick);
    if (r.spec) m.walls[7] = *r.spec;
    auto b = evaluate_wall_build_up(w, m);
    ASSERT_TRUE(b) << r.name;
    EXPECT_EQ(b->is_explicit, r.is_explicit) << r.name;
    const auto layers = wall_layers(*b);
    EXPECT_EQ(names(layers), r.layers) << r.name;
    if (!r.depths.empty()) {
      // A wall with n layers has n + 1 boundaries, from 0 at the outer face to the full thickness
      // at the inner one.
      const auto d = boundary_depths(*b, layers);
      ASSERT_EQ(d.size(), r.depths.size()) << r.name;
      for (std::size_t k = 0; k < d.size(); ++k) EXPECT_NEAR(d[k], r.depths[k], 1e-9) << r.name << " " << k;
    }
    if (layers.size() == 1) {
      EXPECT_EQ(layers[0].thickness, r.thick) << r.name;
    }
  }
}

TEST(WallBuildUp, DegenerateWallsAndOtherKindsGiveNone) {
  projekt::Book m;
  // No length, no height, no thickness and a wrong kind each rule out a build-up.
  EXPECT_FALSE(evaluate_wall_build_up(wall(1, {2, 2}, {2, 2}), m));
  EXPECT_FALSE(evaluate_wall_build_up(wall(1, {0, 0}, {4, 0}, 0.0), m));
  EXPECT_FALSE(evaluate_wall_build_up(wall_t(1, {0, 0}, {4, 0}, 0.0), m));
  EXPECT_FALSE(evaluate_wall_build_up(window(2, {0, 0}, {1, 0}, 1), m));
  // The wall without length is dropped, so an index into the result is not an index into items;
  // the entry's item pointer leads back. Junction partners are indices into this shorter list.
  Items items{wall(1, {2, 2}, {2, 2}), wall(2, {0, 0}, {4, 0})};
  auto list = wall_build_ups(items, m);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].item->id, 2u);
}

// ---- junctions

struct Layout {
  // walls points into items and junctions holds indices into walls, so evaluate() has to run after
  // items and model.walls are filled, and again after any change to them. extents() reads what the
  // last evaluate() left.
  projekt::Book model;
  Items items;
  std::vector<WallBuildUp> walls;
  std::vector<WallJunctions> junctions;
  void evaluate() {
    walls = wall_build_ups(items, model);
    junctions = find_wall_junctions(walls);
  }
  // The result has one pair per layer boundary, outer face first, with the shift at the wall's
  // start and at its end. Both count along the wall's direction, so a positive value lengthens the
  // wall at its end but shortens it at its start.
  std::vector<std::array<double, 2>> extents(std::size_t i) const {
    return layer_boundary_extents(walls, junctions[i], i);
  }
};

// A dense storey, where the search takes the grid of cells, against every pair tried: rows of rooms
// sharing walls, a long wall along a whole row (its ends inside other walls' axes and theirs on it), a
// diagonal crossing many cells and a wall far away.
TEST(WallLayerRecord, ClassesOfTheBandColours) {
  projekt::Book model;
  const Item w = wall_t(1, {0, 0}, {4, 0}, 0.36);
  struct Row {
    const char* name;
    std::optional<typen::aufbau::CoreSystem> system;
    bool concrete, wood;
    std::uint8_t core_class;
  };
  // The class comes from the stored system if there is one, otherwise from the concrete flag: clt
  // gives 2 even with concrete set, the flag alone gives 5 and neither gives 0. The wood flag sets
  // the insulation variant and leaves the core class alone.
  const Row rows[] = {
      {"masonry by default", std::nullopt, false, false, 0},
      {"concrete flag without a system", std::nullopt, true, false, 5},
      {"explicit system wins over the flag", typen::aufbau::CoreSystem::clt, true, true, 2},
  };
  for (const Row& r : rows) {
    detail::Spec s;
    s.system = r.system;
    s.concrete = r.concrete;
    s.wood = r.wood;
    s.core = 174.9f;  // records are taken as stored, even when they do not add up
    model.walls[1] = s;
    auto rec = wall_layer_record(w, model);
    ASSERT_TRUE(rec) << r.name;
    EXPECT_EQ(rec->core_class, r.core_class) << r.name;
    EXPECT_EQ(rec->core_from_system, r.system.has_value()) << r.name;
    EXPECT_EQ(rec->insulation_variant, r.wood) << r.name;
    EXPECT_EQ(rec->thickness_mm, (std::array<float, 4>{10, 160, 174.9f, 15})) << r.name;
  }
  // Without a build-up of its own the wall takes the standard one for its thickness; a line has none.
  auto standard = wall_layer_record(wall_t(2, {0, 0}, {4, 0}, 0.36), model);
  ASSERT_TRUE(standard);
  const auto& t = standard->thickness_mm;
  EXPECT_NEAR(t[0] + t[1] + t[2] + t[3], 360, 0.05);
  // The line keeps the geometry and id of wall 1, whose build-up is still stored, so its kind
  // alone must rule it out.
  Item line = w;
  line.kind = Kind::line;
  EXPECT_FALSE(wall_layer_record(line, model));
}

TEST(WallJunctions, DenseStoreyMatchesEveryPairTried) {
  Layout l;
  std::uint32_t id = 1;
  // Each cell adds its lower and right wall, and the first column its left one too, so neighbours
  // share walls instead of doubling them: 12 × 12 × 2 + 12 = 300 walls of 4 m.
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) {
      const double x = c * 4.0, y = r * 4.0;
      l.items.push_back(wall_t(id++, {x, y}, {x + 4, y}, 0.2));
      l.items.push_back(wall_t(id++, {x + 4, y}, {x + 4, y + 4}, 0.2));
      if (c == 0) l.items.push_back(wall_t(id++, {x, y + 4}, {x, y}, 0.2));
    }
  // The walls of the top row end on this axis at x = 4, 8 and so on up to 44, away from its own
  // ends, which gives junctions with position 0.
  l.items.push_back(wall_t(id++, {2, 48}, {46, 48}, 0.3));
  l.items.push_back(wall_t(id++, {0, 0}, {40, 40}, 0.1));
  l.items.push_back(wall_t(id++, {1e4, 1e4}, {1e4 + 3, 1e4}, 0.2));
  l.evaluate();
  const double tol = length_tolerance;
  std::vector<WallJunctions> expected(l.walls.size());
  // Partners i run in the outer loop, so an end collects them in ascending index and the capacity
  // cuts off the later ones. The tested lists are compared entry by entry and must follow the same
  // order.
  for (std::size_t i = 0; i < l.walls.size(); ++i) {
    const WallBuildUp& w = l.walls[i];
    for (std::size_t j = 0; j < l.walls.size(); ++j)
      for (int e = 0; e < 2; ++e) {
        if (j == i) continue;
        const Pt p = e == 0 ? l.walls[j].item->a : l.walls[j].item->b;
        const Pt d{p.x - w.item->a.x, p.y - w.item->a.y};
        // t is the distance of the end along the partner's axis and q its distance from that axis.
        // An end joins if it lies on the axis within the tolerance. Its position is 1 at the
        // partner's start, -1 at the partner's end and 0 between, so an end 2 m along the 44 m
        // wall gets 0.
        const double t = d.x * w.u.x + d.y * w.u.y, q = std::abs(d.x * w.n.x + d.y * w.n.y);
        EndJunctions& list = expected[j].ends[static_cast<std::size_t>(e)];
        if (!(t >= -tol && t <= w.length + tol && q <= tol) || list.count == EndJunctions::capacity) continue;
        list.entries[list.count++] = {i,
                                      static_cast<std::int8_t>(t < tol ? 1 : (t > w.length - tol ? -1 : 0))};
      }
  }
  ASSERT_EQ(l.junctions.size(), expected.size());
  std::size_t entries = 0;
  for (std::size_t j = 0; j < expected.size(); ++j)
    for (int e = 0; e < 2; ++e) {
      const EndJunctions& got = l.junctions[j].ends[static_cast<std::size_t>(e)];
      const EndJunctions& want = expected[j].ends[static_cast<std::size_t>(e)];
      ASSERT_EQ(got.count, want.count) << "wall " << l.walls[j].item->id << " end " << e;
      for (std::size_t k = 0; k < want.count; ++k) EXPECT_EQ(got[k], want[k]);
      entries += want.count;
    }
  // This keeps the test from passing on two sets of empty lists.
  EXPECT_GT(entries, 600u);
}

TEST(WallJunctions, CornerOfTwoUnlayeredWallsIsMitred) {
  Layout l;
  l.items = {wall_t(1, {0, 0}, {4, 0}, 0.3), wall_t(2, {4, 0}, {4, 3}, 0.3)};
  l.model.walls[1] = misfit();
  l.model.walls[2] = misfit();
  l.evaluate();
  // The faces meet on the diagonal through the corner, at (4.15, -0.15) outside and (3.85, 0.15)
  // inside. That is +0.15 and -0.15 at the end of wall 1. Wall 2 starts at the corner, so the same
  // points give it the opposite signs.
  auto e = l.extents(0);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_NEAR(e[0][1], 0.15, 1e-12);   // outer face beyond the corner
  EXPECT_NEAR(e[1][1], -0.15, 1e-12);  // inner face short of it
  EXPECT_EQ(e[0][0], 0.0);
  auto e2 = l.extents(1);
  EXPECT_NEAR(e2[0][0], -0.15, 1e-12);
  EXPECT_NEAR(e2[1][0], 0.15, 1e-12);
}

TEST(WallJunctions, LayeredCornerInDrawingDirectionMatchesBoundaryByBoundary) {
  Layout l;
  l.items = {wall_t(1, {0, 0}, {4, 0}, 0.36), wall_t(2, {4, 0}, {4, 3}, 0.36)};
  l.model.walls[1] = detail::Spec{};
  l.model.walls[2] = detail::Spec{};
  l.evaluate();
  const auto e1 = l.extents(0), e2 = l.extents(1);
  // The depths of the first wall serve for both, as they have the same build-up. Wall 2 goes on
  // where wall 1 ends, so their outer faces lie on the same side and each boundary runs into its
  // counterpart; the outer faces, at depth 0, meet at (4.18, -0.18).
  const auto d = boundary_depths(l.walls[0], wall_layers(l.walls[0]));
  ASSERT_EQ(e1.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    Pt p = point_at(l.walls[0], l.walls[0].length + e1[k][1], d[k]);
    Pt q = point_at(l.walls[1], e2[k][0], d[k]);
    EXPECT_NEAR(p.x, q.x, 1e-12) << k;
    EXPECT_NEAR(p.y, q.y, 1e-12) << k;
  }
}

TEST(WallJunctions, CornerAgainstTheDrawingDirectionJoinsProportionally) {
  Layout l;
  // Wall 2 is drawn towards the corner, which turns its outer face to the inside of the angle, so
  // like layers cannot meet. Depth d of wall 1 meets depth 0.36 - d of wall 2 instead, on one
  // straight diagonal: at d = 0.010 the shift is 0.18 - 0.010 = 0.17.
  l.items = {wall_t(1, {0, 0}, {4, 0}, 0.36), wall_t(2, {4, 3}, {4, 0}, 0.36)};
  l.model.walls[1] = detail::Spec{};
  l.model.walls[2] = detail::Spec{};
  l.evaluate();
  const auto e = l.extents(0);
  const auto d = boundary_depths(l.walls[0], wall_layers(l.walls[0]));
  for (std::size_t k = 0; k < e.size(); ++k) EXPECT_NEAR(e[k][1], 0.18 - d[k], 1e-12) << k;
}

TEST(WallJunctions, EndsByRule) {
  struct Row {
    const char* name;
    Items items;
    std::vector<double> end_extents;  // of wall 0 at its end b, per boundary
  };
  // A third wall of 0.3 m stands out past the 0.24 m walls, so wall 1 stops at its face, 0.15
  // short of the axis. In the acute case the full mitre would be about 1.02 m on a 1 m wall and is
  // held at 0.49. In the last row it would be about 3.01 m, which is under 49 % of 10 m, but the
  // meeting point counts as too far off and the end stays square.
  const std::vector<Row> rows = {
      {"T-joint butts against the through wall's face",
       {wall_t(1, {5, 0}, {5, 4}, 0.2), wall_t(2, {0, 0}, {10, 0}, 0.3)},
       {}},
      {"continuation into a wall as thick, thinner third wall: square end",
       {wall_t(1, {0, 0}, {4, 0}, 0.24), wall_t(2, {4, 0}, {8, 0}, 0.24), wall_t(3, {4, 0}, {4, 3}, 0.2)},
       {0, 0}},
      {"continuation with a thicker third wall butts against it",
       {wall_t(1, {0, 0}, {4, 0}, 0.24), wall_t(2, {4, 0}, {8, 0}, 0.24), wall_t(3, {4, 0}, {4, 3}, 0.3)},
       {-0.15, -0.15}},
      {"three walls ending there, none parallel",
       {wall_t(1, {0, 0}, {4, 0}, 0.24),
        wall_t(2, {4, 0}, {4, 3}, 0.24),
        wall_t(3, {4, 0}, {4, -3}, 0.24),
        wall_t(4, {4, 0}, {7, 3}, 0.24)},
       {0, 0}},
      {"acute corner clamped to 49 % of the length",
       {wall_t(1, {9, 0}, {10, 0}, 0.3), wall_t(2, {10, 0}, {0, 3}, 0.3)},
       {0.49, -0.49}},
      {"intersection too far away gives 0",
       {wall_t(1, {0, 0}, {10, 0}, 0.3), wall_t(2, {10, 0}, {0, 1}, 0.3)},
       {0, 0}},
  };
  for (const Row& r : rows) {
    Layout l;
    l.items = r.items;
    // As unlayered walls they have two boundaries, hence two expected values per row.
    for (const Item& it : r.items) l.model.walls[it.id] = misfit();
    l.evaluate();
    const auto e = l.extents(0);
    if (r.end_extents.empty()) {  // the T-joint: the wall starts at the face y = 0.15
      for (const auto& b : e) EXPECT_NEAR(b[0], 0.15, 1e-12) << r.name;
      continue;
    }
    ASSERT_EQ(e.size(), r.end_extents.size()) << r.name;
    for (std::size_t k = 0; k < e.size(); ++k)
      EXPECT_NEAR(e[k][1], r.end_extents[k], 1e-12) << r.name << " " << k;
  }
}

TEST(WallJunctions, AtMostFourPartnersPerEndInListOrder) {
  Layout l;
  l.items = {wall(1, {0, 0}, {4, 0})};
  const Pt ends[] = {{0, 4}, {-4, 0}, {0, -4}, {3, 3}, {-3, -3}};
  // All five partners start at the origin, so position 1 is expected throughout. The fifth, id 14,
  // finds the list full and is left out. Partners are named by index, which is k + 1 because wall
  // 1 stands at 0.
  for (std::uint32_t k = 0; k < 5; ++k) l.items.push_back(wall(10 + k, {0, 0}, ends[k]));
  l.evaluate();
  const auto& list = l.junctions[0].ends[0];
  ASSERT_EQ(list.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(list[k].partner, k + 1);
    EXPECT_EQ(list[k].position, 1);
  }
}

TEST(WallJunctions, TouchingToleranceOnBothSides) {
  // The two gaps bracket the tolerance, which lies between 0.05 and 0.2 µm. The end falls just
  // before the partner's start, at -gap along its axis, and still counts as touching that start.
  for (auto [gap, joined] : {std::pair{2e-7, false}, std::pair{5e-8, true}}) {
    Layout l;
    l.items = {wall(1, {-gap, -3}, {-gap, 0}), wall(2, {0, 0}, {4, 0})};
    l.evaluate();
    EXPECT_EQ(l.junctions[0].ends[1].size(), joined ? 1u : 0u) << gap;
    if (joined) {
      EXPECT_EQ(l.junctions[0].ends[1][0].position, 1);
    }
  }
}

// ---- layer solids

LayerMap solids_of(const Items& items, const projekt::Book& m) {
  return layer_solids_all(items, m);
}

TEST(WallLayerSolids, UnlayeredWallSplitAroundADoor) {
  projekt::Book m;
  m.walls[1] = misfit();
  Item w = wall_t(1, {0, 0}, {5, 0}, 0.3, 2.5);
  // With its sill at 0 the door leaves nothing below it, and its 2.1 m in a 2.5 m wall leave a
  // piece above. The pieces follow the wall: before, above and after the door. The one above is
  // not shown in plan.
  Item d = door(2, {1, 0}, {2, 0}, 1);
  d.sill = 0;
  d.height = 2.1;
  auto s = solids_of({w, d}, m).at(1);
  ASSERT_EQ(s.pieces.size(), 3u);
  struct Expect {
    double s0, s1, z0, z1;
    bool in_plan;
  };
  const Expect e[] = {{0, 1, 0, 2.5, true}, {1, 2, 2.1, 2.5, false}, {2, 5, 0, 2.5, true}};
  for (std::size_t k = 0; k < 3; ++k) {
    const LayerPiece& p = s.pieces[k];
    // Corners 0 and 1 run along the outer face from start to end, and corner 2 lies on the inner
    // face.
    EXPECT_NEAR(p.corners[0].x, e[k].s0, 1e-12) << k;
    EXPECT_NEAR(p.corners[1].x, e[k].s1, 1e-12) << k;
    EXPECT_NEAR(p.corners[0].y, -0.15, 1e-12) << k;
    EXPECT_NEAR(p.corners[2].y, 0.15, 1e-12) << k;
    EXPECT_EQ(p.bottom, e[k].z0) << k;
    EXPECT_EQ(p.top, e[k].z1) << k;
    EXPECT_EQ(p.in_plan, e[k].in_plan) << k;
    EXPECT_EQ(p.kind, LayerKind::unlayered);
  }
  EXPECT_EQ(s.slab_edge, SlabEdgeState::none);
}

TEST(WallLayerSolids, OpeningsCutAtTheWallTopAndStart) {
  projekt::Book m;
  m.walls[1] = misfit();
  Item w = wall_t(1, {0, 0}, {5, 0}, 0.3, 2.5);
  // The windows are passed out of order, yet the pieces are sorted along the wall. The second
  // window is cut to 0 to 0.5 and, with the fixture's sill of 0.9 and height of 1.4, yields pieces
  // 0 and 1. Piece 2 is the span from 0.5 to 3.
  Item high = window(2, {3, 0}, {4, 0}, 1);
  high.sill = 1.5;
  high.height = 1.5;  // reaches 3.0 above a 2.5 m wall
  Item half_out = window(3, {-0.5, 0}, {0.5, 0}, 1);
  auto s = solids_of({w, high, half_out}, m).at(1);
  // Below and above the first window from 0, the span to the second, below it, then to the end.
  ASSERT_EQ(s.pieces.size(), 5u);
  EXPECT_NEAR(s.pieces[0].corners[0].x, 0.0, 1e-12);
  EXPECT_EQ(s.pieces[0].top, 0.9);
  EXPECT_EQ(s.pieces[1].bottom, 2.3);
  EXPECT_EQ(s.pieces[3].top, 1.5);  // nothing stands above the high window
  EXPECT_NEAR(s.pieces[4].corners[0].x, 4.0, 1e-12);
}

TEST(WallLayerSolids, WindowRevealsByFrameAndWallThickness) {
  struct Row {
    const char* name;
    double thick;
    double width;
    bool own_spec;
    bool reveals;
  };
  // Recess and frame together need 0.155 + 0.082 = 0.237 m of wall depth.
  const Row rows[] = {
      {"0.237 fits a 0.24 m wall", 0.24, 1.2, true, true},
      {"but not a 0.23 m wall", 0.23, 1.2, true, false},
      {"0.15 m is too narrow for the joints", 0.36, 0.15, false, false},
      {"0.155 m is not", 0.36, 0.155, false, true},
  };
  for (const Row& r : rows) {
    projekt::Book m;
    Item w = wall_t(1, {0, 0}, {5, 0}, r.thick);
    Item win = window(2, {1, 0}, {1 + r.width, 0}, 1);
    if (r.own_spec) m.windows[2] = detail::Spec{};  // recess 155, frame 82
    auto s = solids_of({w, win}, m).at(1);
    std::size_t reveals = 0;
    for (const auto& p : s.pieces) reveals += p.reveal;
    // Nine pieces are three layers with two jambs and a head each. A window that does not fit gets
    // neither reveal pieces nor an entry in window_fits.
    EXPECT_EQ(reveals, r.reveals ? 9u : 0u) << r.name;
    EXPECT_EQ(s.window_fits.count(2), r.reveals ? 1u : 0u) << r.name;
  }
}

TEST(WallLayerSolids, RevealLayerWidths) {
  projekt::Book m;
  m.walls[1] = detail::Spec{};  // 0.36: render 10, plaster 15; gap 12, overlap 28
  Item w = wall_t(1, {0, 0}, {5, 0}, 0.36);
  Item win = window(2, {1, 0}, {2.2, 0}, 1);
  auto s = solids_of({w, win}, m).at(1);
  // The reveal pieces come in groups of three: insulation from index 0, render from 3 and plaster
  // from 6. Index 2 is the insulation at the head, which lies above the opening and so is not in
  // plan.
  std::vector<LayerPiece> rv;
  for (const auto& p : s.pieces)
    if (p.reveal) rv.push_back(p);
  ASSERT_EQ(rv.size(), 9u);
  auto width = [](const LayerPiece& p) { return p.corners[1].x - p.corners[0].x; };
  EXPECT_NEAR(width(rv[0]), 0.031, 1e-9);          // insulation jamb: 0.040 − min(0.010, 0.0184, 0.009)
  // The render takes what the insulation leaves of the 0.040 m lining, 0.009 m.
  EXPECT_NEAR(width(rv[3]), 0.040 - 0.031, 1e-9);  // render jamb
  EXPECT_NEAR(width(rv[6]), 0.015, 1e-9);          // plaster: min(0.015, 0.022)
  EXPECT_EQ(rv[0].kind, LayerKind::insulation);
  EXPECT_EQ(rv[3].kind, LayerKind::outside_render);
  EXPECT_EQ(rv[6].kind, LayerKind::inside_plaster);
  EXPECT_NEAR(rv[0].top, 2.3 - 0.040, 1e-12);  // sill 0.9 + 1.4, less the head allowance
  EXPECT_NEAR(rv[2].bottom, 2.3 - 0.031, 1e-12);
  EXPECT_FALSE(rv[2].in_plan);
  const WindowFit& f = s.window_fits.at(2);
  // Recess plus half the frame is the depth of the frame's centre from the outer face. Less half
  // the wall thickness it is measured from the wall axis: 0.016 m, towards the inside.
  EXPECT_NEAR(f.centre, 0.155 + 0.041 - 0.18, 1e-7);
  EXPECT_NEAR(f.lining, 0.040, 1e-7);
}

// ---- slab edge

struct EdgeCase {
  projekt::Book model;
  Floor floor;
  Items items;
  // This evaluates wall 0 without openings. The storey position is an argument so that the same
  // case can be asked as lowest and as upper storey.
  WallLayerSolids solids(StoreyPosition pos) {
    auto walls = wall_build_ups(items, model);
    auto junctions = find_wall_junctions(walls);
    return wall_layer_solids({walls, junctions, 0, {}, model, {&floor, pos}});
  }
};

EdgeCase square_storey(Item w) {
  EdgeCase c;
  c.floor.plate = gebaeude::Plate{{{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 0.22, 0.015, 0, 0};
  c.items = {w};
  return c;
}

TEST(SlabEdge, FitOnTheOutline) {
  struct Row {
    const char* name;
    Pt a, b;
    bool stored;
    std::vector<Pt> outline;
    SlabEdgeState state;
    double f0, f1;
  };
  const std::vector<Pt> square{{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  // A factor of 1 belongs to an end at a right-angled outline corner, where the edge is mitred by
  // its own offset; 0 is a square end. A wall running beyond the outline is open if its build-up
  // is stored and none if it has the standard one. A wall on the edge but drawn against the
  // traversal is open, whereas an outline listed in reverse does not matter.
  const std::vector<Row> rows = {
      {"whole edge, mitred ends", {0, 0}, {4, 0}, false, square, SlabEdgeState::built, 1, 1},
      {"against the traversal", {4, 0}, {0, 0}, false, square, SlabEdgeState::open, 0, 0},
      {"inside the edge, square ends", {1, 0}, {3, 0}, false, square, SlabEdgeState::built, 0, 0},
      {"beyond the outline, stored", {-1, 0}, {4, 0}, true, square, SlabEdgeState::open, 0, 0},
      {"beyond the outline, standard", {-1, 0}, {4, 0}, false, square, SlabEdgeState::none, 0, 0},
      {"two-point outline", {0, 0}, {4, 0}, true, {{0, 0}, {4, 0}}, SlabEdgeState::none, 0, 0},
      {"too sharp a corner", {0, 0}, {4, 0}, false, {{0, 0}, {4, 0}, {-1, 0.5}}, SlabEdgeState::open, 0, 0},
      {"reversed outline is walked backwards",
       {0, 0},
       {4, 0},
       false,
       {{0, 0}, {0, 3}, {4, 3}, {4, 0}},
       SlabEdgeState::built,
       1,
       1},
  };
  for (const Row& r : rows) {
    projekt::Book m;
    Item w = wall_t(1, r.a, r.b, 0.36);
    if (r.stored) m.walls[1] = detail::Spec{};
    auto b = evaluate_wall_build_up(w, m);
    ASSERT_TRUE(b && b->layered()) << r.name;
    gebaeude::Plate p{r.outline, 0.22, 0.015, 0, 0};
    auto fit = find_slab_edge(*b, p, StoreyPosition::other);
    EXPECT_EQ(fit.state, r.state) << r.name;
    EXPECT_EQ(fit.found, r.state == SlabEdgeState::built) << r.name;
    EXPECT_NEAR(fit.start_factor, r.f0, 1e-12) << r.name;
    EXPECT_NEAR(fit.end_factor, r.f1, 1e-12) << r.name;
  }
}

TEST(SlabEdge, PiecesAndLayersByStorey) {
  auto c = square_storey(wall_t(1, {0, 0}, {4, 0}, 0.36));
  auto upper = c.solids(StoreyPosition::other);
  EXPECT_EQ(upper.slab_edge, SlabEdgeState::built);
  EXPECT_FALSE(upper.perimeter);
  EXPECT_EQ(names(upper.layers),
            (std::vector<std::string>{"Außenputz",
                                      "Mineralwolle",
                                      "Mauerwerk",
                                      "Innenputz",
                                      "Plattenrand",
                                      "Rand · Mineralwolle",
                                      "Deckenrandputz"}));
  // Plattenrand reaches the core's outer face m = 0.18 − 0.17 = 0.01 with mitred ends.
  const LayerPiece& edge = upper.pieces[upper.pieces.size() - 3];
  EXPECT_NEAR(edge.corners[0].x, -0.01, 1e-9);
  EXPECT_NEAR(edge.corners[1].x, 4.01, 1e-9);
  EXPECT_NEAR(edge.corners[0].y, -0.01, 1e-9);
  // The edge hangs from floor level at 0 through slab and finish, 0.22 + 0.015 = 0.235 m.
  EXPECT_NEAR(edge.bottom, -0.235, 1e-12);
  EXPECT_EQ(edge.top, 0.0);

  auto lowest = c.solids(StoreyPosition::lowest);
  EXPECT_TRUE(lowest.perimeter);
  EXPECT_EQ(names(lowest.layers).back(), "Sockelputz");
  EXPECT_NEAR(lowest.pieces.back().bottom, -0.18, 1e-7);  // ground 180 mm
  c.model.walls[1] = detail::Spec{};
  // The ground depth of 300 mm exceeds the floor build-up, so the piece stops at 0.235. The
  // changed spec stays in c for the steps that follow.
  c.model.walls[1].ground = 300;
  EXPECT_NEAR(c.solids(StoreyPosition::lowest).pieces.back().bottom, -0.235, 1e-12);

  c.model.walls[1].wood = true;
  EXPECT_EQ(names(c.solids(StoreyPosition::other).layers)[5], "Rand · Holzfaser");

  // With no slab and no finish the edge has no height: the four wall layers remain and nothing
  // reaches below 0, though the wall still counts as perimeter.
  c.floor.plate.slab = 0;
  c.floor.plate.finish = 0;
  auto flat = c.solids(StoreyPosition::lowest);
  EXPECT_TRUE(flat.perimeter);
  EXPECT_EQ(flat.layers.size(), 4u);
  for (const auto& p : flat.pieces) EXPECT_GE(p.bottom, 0.0);
  EXPECT_EQ(c.solids(StoreyPosition::undetermined).slab_edge, SlabEdgeState::none);
}

// ---- item-list evaluation

TEST(LayerEvaluation, ItemLists) {
  projekt::Book m;
  EXPECT_TRUE(layer_solids_all({window(1, {0, 0}, {1, 0}, 5)}, m).empty());

  // The map is keyed by id, so of two walls with the same id the later one stays, recognisable by
  // y = 5 and its half thickness of 0.15.
  Items twins{wall_t(1, {0, 0}, {4, 0}, 0.24), wall_t(1, {0, 5}, {4, 5}, 0.30)};
  auto map = layer_solids_all(twins, m);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_NEAR(map.at(1).pieces[0].corners[0].y, 5 - 0.15, 1e-12);

  // Window 2 names wall 99 as its host, so it cuts nothing out of wall 1 although it lies on that
  // wall's axis.
  Items orphan{wall_t(1, {0, 0}, {4, 0}, 0.3), window(2, {1, 0}, {2, 0}, 99)};
  m.walls[1] = misfit();
  EXPECT_EQ(layer_solids_all(orphan, m).at(1).pieces.size(), 1u);

  // The list comes back ordered by id, not in the order of the items.
  auto list = layer_solids_list({wall(3, {0, 2}, {4, 2}), wall(2, {0, 0}, {4, 0})}, m);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].first, 2u);
  EXPECT_EQ(layer_solids_of_items({wall(3, {0, 2}, {4, 2}), wall(2, {0, 0}, {4, 0})}, m, true, 3).size(), 1u);
}

TEST(LayerEvaluation, NewItemsStandOnTheActiveStorey) {
  // Storey 1 is the active one. Wall 900 is in no stored plan, so it is placed there and finds the
  // outline set below.
  auto f = fixtures::house_of(2, 1);
  f.model.house->levels[1].plate.outline = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  Items fresh{wall_t(900, {0, 0}, {4, 0}, 0.36)};
  auto s = layer_solids_all(fresh, f.model).at(900);
  EXPECT_EQ(s.slab_edge, SlabEdgeState::built);
  EXPECT_EQ(names(s.layers)[5], "Rand · Mineralwolle");
}

TEST(LayerEvaluation, SingleWall) {
  projekt::Book m;
  Items items{wall_t(1, {0, 0}, {4, 0}, 0.3),
              wall_t(2, {4, 0}, {4, 3}, 0.3),
              wall(3, {9, 9}, {9, 9}),
              window(4, {1, 0}, {2, 0}, 1)};
  EXPECT_FALSE(wall_layer_solids_of_item(items, m, items[3], {}));
  EXPECT_FALSE(wall_layer_solids_of_item(items, m, items[2], {}));
  // The caller passes the openings, while the corner partner, wall 2, is found in items. Both are
  // needed for the result to equal the one from the whole list.
  auto one = wall_layer_solids_of_item(items, m, items[0], {&items[3]});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->pieces, layer_solids_all(items, m).at(1).pieces);
}

// The mitred corner: the outer face runs 0.15 beyond the corner, the inner face stops 0.15 short of it.
TEST(LayerEvaluation, FaceExtentsForTheScanComparison) {
  using namespace laserscan::modell;
  projekt::Book m;
  Items items{wall_t(1, {0, 0}, {4, 0}, 0.3), wall_t(2, {4, 0}, {4, 3}, 0.3)};
  m.walls[1] = misfit();
  m.walls[2] = misfit();
  // The two scan walls lie on the same line in opposite directions, and the direction decides
  // which face of the linked wall is measured. Scan wall 0 runs with wall 1 and takes the inner
  // face, 4 - 0.15 = 3.85; scan wall 1 takes the outer one, 4.15. Turning the placement by 180
  // degrees reverses scan wall 0, which then gives 4.15 too.
  const ScanModel scan{{ScanElement{{ScanWall{{0, 0}, {1, 0}}, ScanWall{{1, 0}, {0, 0}}}}}};
  struct Row {
    std::size_t scan_wall;
    double theta;
    double end;  // the linked face's end along wall 1
  } rows[] = {{0, 0, 3.85}, {1, 0, 4.15}, {0, 180, 4.15}};
  for (const Row& r : rows) {
    FaceExtents out;
    ScanPlacement placement;
    placement.theta_deg = r.theta;
    wall_face_extents_for_scan(items, m, {{1, {0, r.scan_wall}}}, scan, placement, out);
    ASSERT_EQ(out.size(), 1u) << r.scan_wall << " " << r.theta;
    EXPECT_NEAR(out.at(1).first, 0.0, 1e-12);
    EXPECT_NEAR(out.at(1).second, r.end, 1e-12) << r.scan_wall << " " << r.theta;
  }
  // One link names element 1 and the other scan wall 5, both beyond a scan of one element with two
  // walls. Such links are passed over, and entries already in out are kept.
  FaceExtents out{{7, {1, 2}}};
  wall_face_extents_for_scan(items, m, {{1, {1, 0}}, {2, {0, 5}}}, scan, {}, out);
  EXPECT_EQ(out, (FaceExtents{{7, {1, 2}}}));
}

// ---- joining walls and intervals

TEST(JoiningWalls, CandidatesByAxisBox) {
  projekt::Book m;
  Item ref = wall(1, {0, 0}, {4, 0});
  // Wall 3 lies 0.1 µm off the end of the reference and joins; wall 6 at 0.3 µm does not, nor does
  // wall 4, which runs parallel at 1 mm.
  Items items{wall(2, {4, 0}, {4, 3}),
              wall(3, {4.0000001, -3}, {4.0000001, -1e-9}),
              ref,
              wall(4, {0, 0.001}, {4, 0.001}),
              window(5, {1, 0}, {2, 0}, 1),
              wall(6, {4.0000003, 0}, {4.0000003, 3}),
              // a NaN end must not leave the box to the other end alone
              wall(7, {4, 0}, {std::nan(""), 1}),
              wall(8, {4, 0}, {4, std::nan("")})};
  std::vector<std::uint32_t> ids;
  // The reference wall is among its own candidates, so a caller has to expect it. The result keeps
  // the order of the items.
  for (const auto& w : joining_wall_candidates(ref, items, m)) ids.push_back(w.item->id);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{2, 3, 1}));
}

TEST(Intervals, Subtraction) {
  struct Row {
    const char* name;
    std::vector<Interval> intervals, cuts, expect;
  };
  // A remainder of 5e-9 is dropped and one of 2e-8 kept, so slivers left by rounding do not
  // survive as intervals. Several cuts work in turn on what the one before left: 0 to 10 less 1 to
  // 2 gives 0 to 1 and 2 to 10, and the cut from 4 to 5 then splits the second.
  const std::vector<Row> rows = {
      {"middle", {{0, 10}}, {{2, 3}}, {{0, 2}, {3, 10}}},
      {"whole", {{0, 10}}, {{0, 10}}, {}},
      {"touching", {{0, 10}}, {{10, 12}}, {{0, 10}}},
      {"tiny remainder dropped", {{0, 10}}, {{0.000000005, 10}}, {}},
      {"remainder kept", {{0, 10}}, {{0.00000002, 10}}, {{0, 0.00000002}}},
      {"no cuts", {{0, 1}, {2, 3}}, {}, {{0, 1}, {2, 3}}},
      {"no intervals", {}, {{0, 1}}, {}},
      {"two cuts in turn", {{0, 10}}, {{1, 2}, {4, 5}}, {{0, 1}, {2, 4}, {5, 10}}},
  };
  for (const Row& r : rows) EXPECT_EQ(subtract_intervals(r.intervals, r.cuts), r.expect) << r.name;
}

}  // namespace
}  // namespace ortval::schichten
