#pragma once
// CI runs every benchmark once with ORTVAL_BENCH_SMOKE=1 to keep it working; inputs shrink then.
#include <cstdlib>
#include <cstring>

namespace ortval_bench {

inline bool smoke() {
  const char* v = std::getenv("ORTVAL_BENCH_SMOKE");
  return v && std::strcmp(v, "1") == 0;
}

}  // namespace ortval_bench
