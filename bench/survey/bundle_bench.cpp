// Bundle adjustment of solved paths of 8 images and 3,000 tracks, 24 and 24,000, 60 and 75,000, beside Ceres
// on the same residuals, loss and start; the first argument is the number of images. ORTVAL_BENCH_SMOKE=1
// takes the smallest path alone. Figures: taskset -c <4 cores> bench_survey --benchmark_filter=Bundle
// --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <tbb/info.h>

#include <cstdint>
#include <memory>

#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Duzurazoruz/tests/support/solved_scene.hpp"
#include "bench/support/smoke.hpp"
#if ORTVAL_HAVE_CERES
#include "Duzurazoruz/tests/support/ceres_problem.hpp"
#endif

namespace {
using namespace duzurazoruz;

// Made on first use.
const testing::SolvedScene& scene(std::int64_t images) {
  static const testing::SolvedScene small = testing::make_solved_scene(8, 3000, 3, 0.4);
  if (images == 8) return small;
  static const testing::SolvedScene middle = testing::make_solved_scene(24, 24'000, 3, 0.4);
  if (images == 24) return middle;
  static const testing::SolvedScene large = testing::make_solved_scene(60, 75'000, 3, 0.4);
  return large;
}

void paths(benchmark::internal::Benchmark* b, bool ceres) {
  for (std::int64_t images : {8, 24, 60}) {
    if (ortval_bench::smoke() && images != 8) continue;
    if (ceres)
      for (std::int64_t iterations : {16, 50})
        for (std::int64_t sparse : {0, 1}) b->Args({images, iterations, sparse});
    else
      b->Arg(images);
  }
}

void BM_BundleAdjustment(benchmark::State& state) {
  const auto& s = scene(state.range(0));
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
BENCHMARK(BM_BundleAdjustment)
    ->Apply([](benchmark::internal::Benchmark* b) { paths(b, false); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#if ORTVAL_HAVE_CERES
// Ceres with the Schur complement on the cores the process may use (as many threads as our side's pool: the
// processor's count would oversubscribe a pinned run); its cost is doubled to our convention. The third
// argument picks the dense (0) or sparse (1) Schur solver, since either is faster depending on images and
// cores; Ceres stops on the relative cost change of 1e-8 our side stops on, not on its default 1e-6.
void BM_BundleAdjustment_Ceres(benchmark::State& state) {
  const auto& s = scene(state.range(0));
  double cost = 0;
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<testing::CeresBundle>();
    testing::build_ceres_bundle(s.solution, *b);
    state.ResumeTiming();
    ceres::Solver::Options o;
    o.linear_solver_type = state.range(2) ? ceres::SPARSE_SCHUR : ceres::DENSE_SCHUR;
    o.function_tolerance = 1e-8;
    o.num_threads = tbb::info::default_concurrency();
    o.max_num_iterations = static_cast<int>(state.range(1));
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
BENCHMARK(BM_BundleAdjustment_Ceres)
    ->Apply([](benchmark::internal::Benchmark* b) { paths(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

}  // namespace
