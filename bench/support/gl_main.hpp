#pragma once
// The main of the benchmarks that draw through an OpenGL window on the software adapter.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Plattform/tests/support/resident_gl_driver.hpp"

namespace ortval_bench {

inline int run_gl_benchmarks(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  // llvmpipe on the six threads the aims are stated for, unless the caller chose otherwise.
  setenv("LP_NUM_THREADS", "6", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace ortval_bench
