// The heat-bridge solve of a 3D junction of 250,000 cells (100 × 50 × 50: masonry, insulation and plaster
// with a steel anchor through the insulation), beside Eigen's ConjugateGradient with its diagonal
// preconditioner on the same matrix, right-hand side, start vector and relative residual of 1e-10. Both run
// on one thread. Counters: iterations, and the bytes of the matrix and the working vectors of each.
// ORTVAL_BENCH_SMOKE=1 takes 20 × 10 × 10 cells.
#include <benchmark/benchmark.h>

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#include <cmath>
#include <cstdlib>

#include "bench/support/smoke.hpp"
#include "ortval-study/src/engine/thermal/finite_volume.hpp"

namespace {

using namespace studie::engine;

std::vector<double> uniform(double extent, std::size_t cells) {
  std::vector<double> v;
  for (std::size_t m = 0; m <= cells; ++m) v.push_back(extent * static_cast<double>(m) / cells);
  return v;
}

struct Case {
  Grid grid;
  ConductionSystem system;
  std::vector<double> start;
};

const Case& junction() {
  static const Case c = [] {
    const std::size_t scale = ortval_bench::smoke() ? 1 : 5;
    Grid g({uniform(0.4, 20 * scale), uniform(1.0, 10 * scale), uniform(1.0, 10 * scale)});
    std::vector<double> lambda(g.cells());
    std::vector<double> start(g.cells());
    for (std::size_t k = 0; k < g.count(2); ++k)
      for (std::size_t j = 0; j < g.count(1); ++j)
        for (std::size_t i = 0; i < g.count(0); ++i) {
          const double x = g.centre(0, i), y = g.centre(1, j), z = g.centre(2, k);
          double l = x < 0.24 ? 0.8 : x < 0.38 ? 0.035 : 0.7;
          if (std::abs(y - 0.5) < 0.05 && std::abs(z - 0.5) < 0.05 && x > 0.15) l = 50;
          lambda[g.index(i, j, k)] = l;
          start[g.index(i, j, k)] = -10 + 30 * x / 0.4;
        }
    const SurfaceOf air = [](Side side, std::size_t, std::size_t, std::size_t) -> std::optional<Surface> {
      if (side == Side::x_low) return Surface{0.04, -10};
      if (side == Side::x_high) return Surface{0.13, 20};
      return std::nullopt;
    };
    auto s = assemble_conduction(g, lambda, air);
    if (!s) std::abort();
    return Case{std::move(g), std::move(*s), std::move(start)};
  }();
  return c;
}

void BM_Ortval_PCG(benchmark::State& state) {
  const Case& c = junction();
  std::uint64_t steps = 0;
  for (auto _ : state) {
    auto sol = solve_conduction(c.system.matrix, c.system.rhs, c.start, nullptr);
    if (!sol)
      state.SkipWithError(sol.error().text.c_str());
    else
      steps = sol->steps;
    benchmark::DoNotOptimize(sol);
  }
  const double n = static_cast<double>(c.grid.cells());
  state.counters["cells"] = n;
  state.counters["iterations"] = static_cast<double>(steps);
  state.counters["matrix_bytes"] = 8 * n + sizeof(Link) * static_cast<double>(c.system.matrix.links.size());
  state.counters["vector_bytes"] = 5 * 8 * n;
}

void BM_Eigen_CG_Diagonal(benchmark::State& state) {
  const Case& c = junction();
  const auto n = static_cast<Eigen::Index>(c.grid.cells());
  std::vector<Eigen::Triplet<double>> entries;
  for (Eigen::Index i = 0; i < n; ++i) entries.emplace_back(i, i, c.system.matrix.diagonal[i]);
  for (const Link& l : c.system.matrix.links) {
    entries.emplace_back(l.cell, l.neighbour, -l.g);
    entries.emplace_back(l.neighbour, l.cell, -l.g);
  }
  Eigen::SparseMatrix<double, Eigen::RowMajor> a(n, n);
  a.setFromTriplets(entries.begin(), entries.end());
  const Eigen::Map<const Eigen::VectorXd> b(c.system.rhs.data(), n);
  const Eigen::Map<const Eigen::VectorXd> x0(c.start.data(), n);
  Eigen::ConjugateGradient<decltype(a), Eigen::Lower | Eigen::Upper, Eigen::DiagonalPreconditioner<double>>
      cg;
  cg.setTolerance(target_residual);
  cg.setMaxIterations(static_cast<Eigen::Index>(max_steps));
  cg.compute(a);
  Eigen::Index steps = 0;
  for (auto _ : state) {
    Eigen::VectorXd x = cg.solveWithGuess(b, x0);
    steps = cg.iterations();
    if (cg.info() != Eigen::Success) state.SkipWithError("no convergence");
    benchmark::DoNotOptimize(x);
  }
  state.counters["cells"] = static_cast<double>(n);
  state.counters["iterations"] = static_cast<double>(steps);
  state.counters["matrix_bytes"] = static_cast<double>(a.nonZeros()) * (sizeof(double) + sizeof(int)) +
                                   static_cast<double>(n + 1) * sizeof(int);
  // x, residual, p, z, A·p and the inverse diagonal of the preconditioner.
  state.counters["vector_bytes"] = 6 * 8 * static_cast<double>(n);
}

BENCHMARK(BM_Ortval_PCG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Eigen_CG_Diagonal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
