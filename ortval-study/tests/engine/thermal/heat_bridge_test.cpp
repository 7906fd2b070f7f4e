#include "ortval-study/src/engine/thermal/heat_bridge.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ortval-study/src/engine/thermal/build_up.hpp"
#include "ortval-study/src/engine/thermal/finite_volume.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::engine {
namespace {

using records::Case;
using records::Field3;

Case wall() {
  Case c = testing::box_case("Wand");
  c.detail.resolution = 6;
  return c;
}

records::Insert insert(std::string label, std::array<double, 3> from, std::array<double, 3> to, double k,
                       bool local = false) {
  return {std::move(label), from, to, k, local};
}

std::size_t cell_at(const Field3& f, double x, double y, double z) {
  std::size_t index[3];
  const double p[3] = {x, y, z};
  for (int a = 0; a < 3; ++a) {
    const auto& n = f.axes[a];
    index[a] = static_cast<std::size_t>(std::upper_bound(n.begin(), n.end(), p[a]) - n.begin()) - 1;
  }
  const std::size_t nx = f.axes[0].size() - 1, ny = f.axes[1].size() - 1;
  return index[0] + nx * (index[1] + ny * index[2]);
}

// A wall without joint, anchor, strip or inserts is one-dimensional: both solvers give the analytic U-value,
// the same field across the width and the same flux through every cell.
TEST(HeatBridge, PlainWallMatchesAnalyticU) {
  for (bool three_d : {false, true}) {
    Case c = wall();
    c.detail.refine = true;
    c.detail.width = 0.8;
    c.detail.height = 0.6;
    const auto& fab = c.fabric;
    const double dt = fab.inside - fab.outside;
    auto f = solve_heat_bridge(fab, c.detail, three_d, nullptr);
    ASSERT_TRUE(f) << f.error().text;
    const double area = c.detail.width * (three_d ? c.detail.height : 1.0);
    const double u = reference_u_value(fab);
    EXPECT_NEAR(f->q_inner / (dt * area), u, 1e-6 * u) << three_d;
    EXPECT_NEAR(f->q_outer, f->q_inner, 1e-5 * f->q_inner);
    if (!three_d) {
      EXPECT_EQ(f->axes[2], (std::vector<double>{0, 1}));
    }
    const std::size_t nx = f->axes[0].size() - 1;
    for (std::size_t c0 = 0; c0 < f->t.size(); ++c0) {
      EXPECT_NEAR(f->t[c0], f->t[c0 % nx], 1e-9);
      EXPECT_NEAR(
          cell_heat_flux(*f, c0, 0, fab.inside, fab.outside, fab.rsi, fab.rse), u * dt, 1e-6 * u * dt);
      EXPECT_NEAR(cell_heat_flux(*f, c0, 1, fab.inside, fab.outside, fab.rsi, fab.rse), 0, 1e-6 * u * dt);
    }
    EXPECT_NEAR(f->surface_min, fab.inside - fab.rsi * u * dt, 1e-6);
    EXPECT_NEAR(f->surface_max, f->surface_min, 1e-9);
  }
}

TEST(HeatBridge, GridAndMaterials) {
  Case c = wall();
  c.fabric.layers.resize(1);
  c.detail.resolution = 3;
  auto coarse = solve_heat_bridge(c.fabric, c.detail, false, nullptr);
  ASSERT_TRUE(coarse);
  EXPECT_EQ(coarse->axes[0].size(), 4u);
  EXPECT_EQ(coarse->axes[1].size(), 4u);

  c = wall();
  c.detail.strip_mm = 200;
  c.detail.anchor_mm = 100;
  c.detail.inserts = {insert("Stahl", {0, 0, 0}, {100, 100, 0}, 50),
                      insert("Holz", {50, 0, 0}, {100, 100, 0}, 0.13),
                      insert("Dübel", {0, 900, 200}, {300, 1000, 300}, 10, true)};
  auto f = solve_heat_bridge(c.fabric, c.detail, true, nullptr);
  ASSERT_TRUE(f) << f.error().text;
  const auto lambda = [&](double x, double y, double z) { return f->conductivity[cell_at(*f, x, y, z)]; };
  EXPECT_EQ(lambda(0.33, 0.5, 0.5), 50);  // anchor inside the joint band: the anchor wins
  EXPECT_EQ(lambda(0.33, 0.5, 0.8), 1);   // joint band in the innermost layer
  EXPECT_EQ(lambda(0.15, 0.5, 0.5), 50);  // the anchor runs through every slab
  EXPECT_NEAR(lambda(0.15, 0.2, 0.8), 0.960833, 1e-12);
  EXPECT_EQ(lambda(0.02, 0.05, 0.8), 50);    // first insert
  EXPECT_EQ(lambda(0.07, 0.05, 0.8), 0.13);  // the later insert wins
  EXPECT_EQ(lambda(0.1, 0.95, 0.25), 10);    // bounded in Z
  EXPECT_NEAR(lambda(0.1, 0.95, 0.75), 0.960833, 1e-12);
  auto flat = solve_heat_bridge(c.fabric, c.detail, false, nullptr);
  ASSERT_TRUE(flat);
  EXPECT_NEAR(flat->conductivity[cell_at(*flat, 0.1, 0.95, 0.5)], 0.960833, 1e-12);  // no local insert in 2D
}

struct Failure {
  const char* name;
  std::function<void(Case&)> change;
  std::string expected;  // empty: runs
};
void PrintTo(const Failure& f, std::ostream* os) {
  *os << f.name;
}

const Failure failures[] = {
    {"InsertLambdaZero",
     [](Case& c) {
       c.detail.inserts = {insert("Stahl", {0, 0, 0}, {10, 10, 0}, 0)};
     },
     "λ · Stahl"},
    {"InsertLambdaAbove500",
     [](Case& c) {
       c.detail.inserts = {insert("Stahl", {0, 0, 0}, {10, 10, 0}, 500.1)};
     },
     "λ · Stahl"},
    {"InsertClippedWithinTolerance",
     [](Case& c) {
       c.detail.inserts = {insert("Stahl", {0, 0, 0}, {360.000009, 10, 0}, 50)};
     },
     ""},
    {"InsertBeyondX",
     [](Case& c) {
       c.detail.inserts = {insert("Stahl", {0, 0, 0}, {360.001, 2000, 0}, 50)};
     },
     "Einsatz außerhalb / Inserto esterno · Stahl · X"},
    {"InsertEmptyAlongY",
     [](Case& c) {
       c.detail.inserts = {insert("Stahl", {0, 10, 0}, {10, 10, 0}, 50)};
     },
     "Einsatz außerhalb / Inserto esterno · Stahl · Y"},
    {"LocalInsertBeyondZOnlyIn3D",
     [](Case& c) {
       c.detail.three_d = true;
       c.detail.inserts = {insert("Dübel", {0, 0, 900}, {10, 10, 1100}, 50, true)};
     },
     "Einsatz außerhalb / Inserto esterno · Dübel · Z"},
    {"LocalInsertIgnoredIn2D",
     [](Case& c) {
       c.detail.inserts = {insert("Dübel", {0, 0, 900}, {10, 10, 1100}, 50, true)};
     },
     ""},
    {"GridTooLarge",
     [](Case& c) {
       c.detail.three_d = true;
       c.detail.resolution = 64;
     },
     "Netz zu groß / Griglia troppo grande"},
    {"Resolution2", [](Case& c) { c.detail.resolution = 2; }, "Detailgrenzen / Parametri del nodo"},
    {"Resolution73", [](Case& c) { c.detail.resolution = 73; }, "Detailgrenzen / Parametri del nodo"},
    {"Width0_04", [](Case& c) { c.detail.width = 0.04; }, "Detailgrenzen / Parametri del nodo"},
    {"EndInsulation501",
     [](Case& c) { c.detail.end_insulation_mm = 501; },
     "Detailgrenzen / Parametri del nodo"},
    {"AnchorWiderThanHeight",
     [](Case& c) {
       c.detail.height = 0.5;
       c.detail.anchor_mm = 501;
     },
     "Detailgrenzen / Parametri del nodo"},
    {"EqualTemperatures",
     [](Case& c) {
       c.fabric.inside = 1e-5;
       c.fabric.outside = 0;
     },
     "ΔT = 0"},
    {"BuildUpBeforeDetail",
     [](Case& c) {
       c.fabric.layers[0].mm = 0.09;
       c.detail.resolution = 2;
     },
     "Material / Materiale Ziegel / Laterizio"},
};

class HeatBridgeFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(HeatBridgeFailure, Text) {
  Case c = wall();
  GetParam().change(c);
  auto r = run_heat_bridge(c, nullptr);
  EXPECT_EQ(r ? "" : r.error().text, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, HeatBridgeFailure, ::testing::ValuesIn(failures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeatBridge, CancelledRun) {
  auto flag = grundlage::new_cancel_flag();
  flag->cancel();
  EXPECT_EQ(run_heat_bridge(wall(), flag).error().text, "Abgebrochen / Interrotto");
}

TEST(HeatBridge, CoefficientsAndComparison) {
  Case c = wall();
  c.detail.strip_mm = 100;
  c.detail.strip_k = 2.3;
  for (std::uint64_t res : {5u, 6u, 7u}) {
    c.detail.resolution = res;
    auto b = run_heat_bridge(c, nullptr);
    ASSERT_TRUE(b) << b.error().text;
    EXPECT_EQ(b->change.has_value(), res >= 6);
    if (b->change) {
      EXPECT_EQ(b->change->from_resolution, 3u);
    }
    EXPECT_FALSE(b->chi);
    EXPECT_EQ(b->coupling, b->linear_conductance);
  }
  const auto& fab = c.fabric;
  const double dt = fab.inside - fab.outside;
  auto b = run_heat_bridge(c, nullptr);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->change->delta_chi);
  EXPECT_GT(b->psi, 0);  // the joint conducts better than the layer it crosses
  EXPECT_DOUBLE_EQ(b->psi, b->linear_conductance - c.detail.width * b->reference_u);
  EXPECT_DOUBLE_EQ(b->factor, (b->field.surface_min - fab.outside) / dt);

  c.detail.three_d = true;
  c.detail.anchor_mm = 40;
  b = run_heat_bridge(c, nullptr);
  ASSERT_TRUE(b) << b.error().text;
  ASSERT_TRUE(b->chi && b->change->delta_chi);
  EXPECT_GT(*b->chi, 0);
  EXPECT_DOUBLE_EQ(*b->chi, b->coupling - c.detail.height * b->linear_conductance);
  EXPECT_GT(b->field.axes[2].size(), 2u);

  // Summer: the heat flows outside in, L stays positive and f_Rsi takes the warmest surface.
  c.fabric.inside = 20;
  c.fabric.outside = 32;
  b = run_heat_bridge(c, nullptr);
  ASSERT_TRUE(b);
  EXPECT_GT(b->linear_conductance, 0);
  EXPECT_DOUBLE_EQ(b->factor, (b->field.surface_max - 32) / -12.0);
}

// The difference to the half-resolution grid shrinks as the grid is refined. Not by a quarter per halving:
// the corners where the joint and the steel cross the insulation make the field singular there, which caps
// the order of ψ near 4/3 even on nested uniform grids, and the joint's 10 mm edge bands keep one cell until
// the target spacing falls below them. The scheme's own second order is shown on a smooth analytic field in
// finite_volume_test.cpp.
TEST(HeatBridge, GridComparisonConverges) {
  Case c = wall();
  c.detail.strip_mm = 60;
  c.detail.strip_k = 2.3;
  c.detail.inserts = {insert("Stahl", {200, 480, 0}, {360, 520, 0}, 50)};
  double previous = 0;
  for (std::uint64_t res : {12u, 24u, 48u}) {
    c.detail.resolution = res;
    auto b = run_heat_bridge(c, nullptr);
    ASSERT_TRUE(b) << b.error().text;
    const double delta = std::abs(b->change->delta_psi);
    if (previous > 0) {
      EXPECT_LT(delta, previous) << res;
    }
    previous = delta;
  }
}

}  // namespace
}  // namespace studie::engine
