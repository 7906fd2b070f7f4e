#include "ortval-study/src/engine/thermal/finite_volume.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace studie::engine {
namespace {

std::vector<double> uniform(double extent, std::size_t cells) {
  std::vector<double> v;
  for (std::size_t m = 0; m <= cells; ++m) v.push_back(extent * static_cast<double>(m) / cells);
  return v;
}

Solution solve(const Grid& g, const std::vector<double>& lambda, const SurfaceOf& s, ConductionSystem* out) {
  auto system = assemble_conduction(g, lambda, s);
  EXPECT_TRUE(system.has_value());
  auto sol = solve_conduction(system->matrix, system->rhs, std::vector<double>(g.cells(), 0.0), nullptr);
  EXPECT_TRUE(sol.has_value()) << sol.error().text;
  *out = std::move(*system);
  return *sol;
}

// The square of side 1 with one side at 20 °C and the other three at 0 °C (the first validation case of the
// thermal-bridge standard). Reference: its analytic Fourier series, at the 28 points of the 1/8 grid in the
// left half; the standard asks for 0.1 K.
double analytic_square(double x, double y) {
  double t = 0;
  for (int n = 1; n < 4001; n += 2) {
    const double a = n * std::numbers::pi;
    t += std::sin(a * x) / n * std::exp(a * (y - 1)) * (1 - std::exp(-2 * a * y)) / (1 - std::exp(-2 * a));
  }
  return 20 * 4 / std::numbers::pi * t;
}

TEST(ConductionValidation, AnalyticSquareWithin0_1K) {
  constexpr std::size_t n = 160;
  const Grid g({uniform(1, n), uniform(1, n), uniform(1, 1)});
  const SurfaceOf fixed = [](Side side, std::size_t, std::size_t, std::size_t) -> std::optional<Surface> {
    if (side == Side::z_low || side == Side::z_high) return std::nullopt;
    return Surface{0, side == Side::y_high ? 20.0 : 0.0};
  };
  ConductionSystem s;
  const Solution sol = solve(g, std::vector<double>(g.cells(), 1.0), fixed, &s);
  double worst = 0;
  for (std::size_t m = 1; m <= 4; ++m)
    for (std::size_t k = 1; k <= 7; ++k) {
      const std::size_t i = m * n / 8, j = k * n / 8;  // the point is the corner of four cells
      const double t = (sol.t[g.index(i - 1, j - 1, 0)] + sol.t[g.index(i, j - 1, 0)] +
                        sol.t[g.index(i - 1, j, 0)] + sol.t[g.index(i, j, 0)]) /
                       4;
      worst = std::max(worst, std::abs(t - analytic_square(m / 8.0, k / 8.0)));
    }
  EXPECT_LT(worst, 0.1);
  EXPECT_LT(sol.residual, target_residual);
}

// A section 250 × 500 mm after the second validation case of the standard (four materials from λ 0.029 to
// 230, Rsi 0.11, Rse 0.06, 20 °C and 0 °C); the geometry is our own, so the reference is an independent
// direct sparse solve on a 0.5 mm grid: tests/data/bridge_oracle.py (scipy), which moves by less than
// 0.003 K and 0.006 W/m from its 1 mm grid. Tolerances: 0.1 K, heat flow 1 %.
struct Point {
  const char* what;
  bool inside;
  double y;
  double expected;
};
constexpr Point bridge_points[] = {
    {"inside, plain wall edge", true, 0.0, 19.1432},
    {"inside, midway", true, 0.125, 18.9650},
    {"inside, over the plate", true, 0.25, 5.6465},
    {"outside, over the plate", false, 0.25, 1.6260},
};
constexpr double bridge_flow = 10.5491;  // W/m

TEST(ConductionValidation, MultiMaterialBridgeAgainstFineGrid) {
  const double h = 0.0025;
  const Grid g({uniform(0.25, 100), uniform(0.5, 200), uniform(1, 1)});
  std::vector<double> lambda(g.cells());
  for (std::size_t j = 0; j < g.count(1); ++j)
    for (std::size_t i = 0; i < g.count(0); ++i) {
      const double x = g.centre(0, i), y = g.centre(1, j);
      double l = x < 0.15 ? 1.15 : x < 0.20 ? 0.029 : 0.12;
      if (x > 0.10 && y > 0.24 && y < 0.26) l = 230;
      lambda[g.index(i, j, 0)] = l;
    }
  const SurfaceOf air = [](Side side, std::size_t, std::size_t, std::size_t) -> std::optional<Surface> {
    if (side == Side::x_low) return Surface{0.06, 0};
    if (side == Side::x_high) return Surface{0.11, 20};
    return std::nullopt;
  };
  ConductionSystem s;
  const Solution sol = solve(g, lambda, air, &s);
  const double q_in = inflow(s.boundary[1], sol.t);
  EXPECT_NEAR(q_in, -inflow(s.boundary[0], sol.t), 1e-6 * q_in);
  EXPECT_NEAR(q_in, bridge_flow, 0.01 * bridge_flow);
  for (const Point& p : bridge_points) {
    const auto& faces = s.boundary[p.inside ? 1 : 0];
    const double rs = p.inside ? 0.11 : 0.06;
    const auto surface = [&](std::size_t j) {
      const BoundaryFace& f = faces[j];
      return f.temperature - rs * (f.temperature - sol.t[f.cell]) * f.g / f.area;
    };
    const auto j = static_cast<std::size_t>(std::lround(p.y / h));
    const double t = j == 0 ? surface(0) : (surface(j - 1) + surface(j)) / 2;
    EXPECT_NEAR(t, p.expected, 0.1) << p.what;
  }
}

TEST(ConductionSolve, Failures) {
  const ConductanceMatrix empty;
  EXPECT_EQ(solve_conduction(empty, {}, {}, nullptr).error().text, text_singular);

  // A chain of 20,000 cells held at one end needs far more than 5000 steps.
  const Grid chain({uniform(20, 20000), uniform(1, 1), uniform(1, 1)});
  const SurfaceOf one_end = [](Side side, std::size_t, std::size_t, std::size_t) -> std::optional<Surface> {
    if (side == Side::x_low) return Surface{0, 1};
    return std::nullopt;
  };
  auto s = assemble_conduction(chain, std::vector<double>(chain.cells(), 1.0), one_end);
  ASSERT_TRUE(s);
  auto slow = solve_conduction(s->matrix, s->rhs, std::vector<double>(chain.cells(), 0.0), nullptr);
  EXPECT_EQ(slow.error().text, text_no_convergence);

  auto flag = grundlage::new_cancel_flag();
  flag->cancel();
  EXPECT_EQ(solve_conduction(s->matrix, s->rhs, std::vector<double>(chain.cells(), 0.0), flag).error().text,
            text_cancelled);

  const Grid big({uniform(1, 501), uniform(1, 500), uniform(1, 1)});
  EXPECT_EQ(assemble_conduction(big, std::vector<double>(big.cells(), 1.0), one_end).error().text,
            text_too_large);
}

}  // namespace
}  // namespace studie::engine
