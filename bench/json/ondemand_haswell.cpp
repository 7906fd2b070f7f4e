// The tuned on-demand peer with simdjson's AVX2 kernel (this file alone is compiled for it), run only where
// the processor has what that kernel needs: the figure our reader is held against.
#include "bench/json/ondemand_tuned.hpp"

#if !SIMDJSON_CAN_ALWAYS_RUN_HASWELL
#error "this file must be compiled for simdjson's AVX2 kernel"
#endif

namespace {

void BM_SimdjsonOnDemandTunedAvx2(benchmark::State& state) {
  const auto* haswell = simdjson::get_available_implementations()["haswell"];
  if (!haswell || !haswell->supported_by_runtime_system()) {
    state.SkipWithError("the processor lacks AVX2, BMI, PCLMUL or LZCNT");
    return;
  }
  tuned::time_tuned(state);
}

BENCHMARK(BM_SimdjsonOnDemandTunedAvx2)->Unit(benchmark::kMillisecond);

}  // namespace
