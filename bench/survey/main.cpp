// The survey benchmarks: one program for every source in this folder.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
