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

// A two-layer slab whose outside air temperature varies as cos(k·v) across the width, the inside air at 0 °C
// and adiabatic ends: the exact field is cos(k·v)·f(u) with f a sum of cosh and sinh in each layer,
// continuous in temperature and flux at the interface. It exercises the harmonic face conductance across the
// layers, the surface resistances with the half cell in front of them and the adiabatic sides, and the
// second-order scheme must shrink the error of the surface temperatures and of the heat flow through half
// the inside face by about a quarter per halving, also on a grid whose cell width jumps at the interface.
struct Layered {
  double depth[2] = {0.2, 0.1};   // along the flow, outside layer first
  double lambda[2] = {1.0, 0.1};  // W/(m·K)
  double rse = 0.04, rsi = 0.13;  // m²K/W
  double width = 0.4;             // m, across the flow
  double k() const { return std::numbers::pi / width; }
  // Scaled to f = 1 at the inside face, so the flux there is 1/Rsi towards the air at 0 °C.
  double inside_flux() const { return 1 / rsi; }
  // Carries f and the flux −λ·f' through both layers to the outside face and returns the amplitude of the
  // outside air temperature that drives this field.
  double outside_amplitude() const {
    double f = 1, flux = inside_flux();
    for (int m = 1; m >= 0; --m) {
      const double c = std::cosh(k() * depth[m]), s = std::sinh(k() * depth[m]);
      const double g = -flux / lambda[m];  // f' at the layer's inner side
      const double f_out = f * c - g / k() * s;
      const double g_out = -f * k() * s + g * c;
      f = f_out;
      flux = -lambda[m] * g_out;
    }
    return f + rse * flux;  // (T_air − f(0)) / Rse = flux
  }
};

struct Errors {
  double surface;  // largest deviation of an inside surface temperature, K
  double flow;     // relative deviation of the heat flow through half the inside face
};

// `flow` and `across` are the axes of the heat flow and of the variation; the third axis has one cell.
Errors solve_layered(int flow, int across, std::size_t cells, double jump) {
  const Layered s;
  std::array<std::vector<double>, 3> nodes{uniform(1, 1), uniform(1, 1), uniform(1, 1)};
  std::vector<double> along = uniform(s.depth[0], cells * 2);
  for (std::size_t m = 1; m <= static_cast<std::size_t>(jump * cells); ++m)
    along.push_back(s.depth[0] + s.depth[1] * m / (jump * cells));
  nodes[flow] = along;
  nodes[across] = uniform(s.width, 4 * cells);
  const Grid g(nodes);
  std::vector<double> lambda(g.cells());
  for (std::size_t k = 0; k < g.count(2); ++k)
    for (std::size_t j = 0; j < g.count(1); ++j)
      for (std::size_t i = 0; i < g.count(0); ++i) {
        const std::size_t pos[3] = {i, j, k};
        lambda[g.index(i, j, k)] = s.lambda[g.centre(flow, pos[flow]) < s.depth[0] ? 0 : 1];
      }
  const double amplitude = s.outside_amplitude();
  const SurfaceOf air =
      [&](Side side, std::size_t i, std::size_t j, std::size_t k) -> std::optional<Surface> {
    const std::size_t pos[3] = {i, j, k};
    if (side == static_cast<Side>(2 * flow))
      return Surface{s.rse, amplitude * std::cos(s.k() * g.centre(across, pos[across]))};
    if (side == static_cast<Side>(2 * flow + 1)) return Surface{s.rsi, 0};
    return std::nullopt;
  };
  ConductionSystem system;
  const Solution sol = solve(g, lambda, air, &system);
  Errors e{0, 0};
  double flow_half = 0;
  const std::size_t stride = across == 0 ? 1 : across == 1 ? g.count(0) : g.count(0) * g.count(1);
  for (const BoundaryFace& f : system.boundary[2 * flow + 1]) {
    const double q = (sol.t[f.cell] - f.temperature) * f.g;
    const double v = g.centre(across, f.cell / stride % g.count(across));
    e.surface = std::max(e.surface, std::abs(s.rsi * q / f.area - std::cos(s.k() * v)));
    if (v < s.width / 2) flow_half += q;
  }
  const double exact = s.inside_flux() / s.k();  // ∫ cos(k·v)/Rsi over half the width
  e.flow = std::abs(flow_half / exact - 1);
  return e;
}

TEST(ConductionValidation, SecondOrderOnAnAnalyticLayeredField) {
  struct Row {
    int flow, across;
    double jump;  // cells of the inner layer per cell of the outer one, per unit length
  };
  for (const Row r : {Row{0, 1, 1}, Row{1, 2, 1}, Row{2, 0, 1}, Row{0, 1, 3}}) {
    Errors previous{};
    for (std::size_t cells : {8u, 16u, 32u}) {
      const Errors e = solve_layered(r.flow, r.across, cells, r.jump);
      if (previous.surface > 0) {
        EXPECT_LT(e.surface / previous.surface, 0.3)
            << r.flow << r.across << " jump " << r.jump << " " << cells;
        EXPECT_LT(e.flow / previous.flow, 0.3) << r.flow << r.across << " jump " << r.jump << " " << cells;
      }
      EXPECT_LT(e.surface, 0.01);
      previous = e;
    }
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
