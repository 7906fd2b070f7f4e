#pragma once
// CI runs every benchmark once with ORTVAL_BENCH_SMOKE=1 to keep it working; inputs shrink then.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ortval_bench {

inline bool smoke() {
  const char* v = std::getenv("ORTVAL_BENCH_SMOKE");
  return v && std::strcmp(v, "1") == 0;
}

// A peer that cannot run ends the whole program with a failure: a figure without its peer beside it would
// read as a comparison that was never made.
[[noreturn]] inline void peer_missing(const char* what) {
  std::fprintf(stderr, "Vergleichsprogramm fehlt: %s\n", what);
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace ortval_bench
