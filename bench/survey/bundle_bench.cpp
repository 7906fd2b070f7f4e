// Bundle adjustment of a solved path of 60 images and 75,000 tracks, beside Ceres on the same residuals,
// loss and start. ORTVAL_BENCH_SMOKE=1 takes 8 images and 3,000 tracks.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Duzurazoruz/tests/support/solved_scene.hpp"
#include "bench/support/smoke.hpp"
#if ORTVAL_HAVE_CERES
#include "Duzurazoruz/tests/support/ceres_problem.hpp"
#endif

namespace {
using namespace duzurazoruz;

const testing::SolvedScene& scene() {
  static const testing::SolvedScene s = ortval_bench::smoke()
                                            ? testing::make_solved_scene(8, 3000, 3, 0.4)
                                            : testing::make_solved_scene(60, 75'000, 3, 0.4);
  return s;
}

void BM_BundleAdjustment(benchmark::State& state) {
  const auto& s = scene();
  const auto cancel = grundlage::new_cancel_flag();
  const double w = raumlage::estimate_drift_limit(s.solution);
  double cost = 0;
  std::size_t attempts = 0;
  for (auto _ : state) {
    auto r = raumlage::adjust_bundle(s.solution, s.pairs, cancel, 0, w);
    if (!r) {
      state.SkipWithError(r.error().text.c_str());
      return;
    }
    cost = r->adjustment.costs.back();
    attempts = r->adjustment.attempts;
    benchmark::DoNotOptimize(r);
  }
  state.counters["tracks"] = static_cast<double>(s.solution.points.size());
  state.counters["final_cost"] = cost;
  state.counters["start_cost"] = raumlage::adjustment_cost(s.solution, s.solution, false, 3);
  state.counters["systems"] = static_cast<double>(attempts);
}
BENCHMARK(BM_BundleAdjustment)->Unit(benchmark::kMillisecond)->UseRealTime();

#if ORTVAL_HAVE_CERES
// Ceres with the Schur complement on all cores; its cost is doubled to our convention.
void BM_BundleAdjustment_Ceres(benchmark::State& state) {
  const auto& s = scene();
  double cost = 0;
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<testing::CeresBundle>();
    testing::build_ceres_bundle(s.solution, *b);
    state.ResumeTiming();
    ceres::Solver::Options o;
    o.linear_solver_type = ceres::DENSE_SCHUR;
    o.num_threads = static_cast<int>(std::thread::hardware_concurrency());
    o.max_num_iterations = static_cast<int>(state.range(0));
    ceres::Solver::Summary summary;
    ceres::Solve(o, &b->problem, &summary);
    cost = 2 * summary.final_cost;
    iterations = static_cast<int>(summary.iterations.size());
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
  state.counters["final_cost"] = cost;
  state.counters["iterations"] = iterations;
}
BENCHMARK(BM_BundleAdjustment_Ceres)->Arg(16)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
