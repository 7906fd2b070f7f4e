// Schedules, cost quantities and the phase comparison on a house of 25 storeys × 20,000 items, each measured
// in one loop with validate_house or models_equal (the comparisons the limits are stated against; see
// paired.hpp for the counters), and 64 parallel copies of a wall on a 20,000-item storey.
// ORTVAL_BENCH_SMOKE=1 shrinks the house to 3 storeys of 200 items.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/model/big_house.hpp"
#include "bench/model/paired.hpp"
#include "ortval-plan/src/daten/phasen/compare.hpp"
#include "ortval-plan/src/dienste/mengen/layers.hpp"
#include "ortval-plan/src/dienste/mengen/schedule.hpp"
#include "ortval-plan/src/fenster/tafeln/versatz/offset.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {

using namespace ortval;
using namespace ortval::gebaeude;
using ortval_bench::house;
using ortval_bench::storeys;

void BM_validate_house_25(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(validate_house(*house().model.house, house().working));
}
BENCHMARK(BM_validate_house_25)->Unit(benchmark::kMillisecond);

// Enough pairs for a steady median; the smoke run takes a few.
double pair_time() {
  return ortval_bench::smoke() ? 0.01 : 3.0;
}

auto validate_peer() {
  return [] { return validate_house(*house().model.house, house().working); };
}

void BM_area_schedule(benchmark::State& state) {
  ortval_bench::run_beside_peer(state, validate_peer(), [] {
    return mengen::build_area_schedule(house().model, house().working, house().model.meta);
  });
}
BENCHMARK(BM_area_schedule)->UseManualTime()->MinTime(pair_time())->Unit(benchmark::kMillisecond);

void BM_layer_schedule(benchmark::State& state) {
  ortval_bench::run_beside_peer(state, validate_peer(), [] {
    return mengen::build_layer_schedule(house().model, house().working, house().model.meta);
  });
}
BENCHMARK(BM_layer_schedule)->UseManualTime()->MinTime(pair_time())->Unit(benchmark::kMillisecond);

void BM_cost_quantities(benchmark::State& state) {
  ortval_bench::run_beside_peer(
      state, validate_peer(), [] { return mengen::cost_quantity_items(house().working, house().model); });
}
BENCHMARK(BM_cost_quantities)->UseManualTime()->MinTime(pair_time())->Unit(benchmark::kMillisecond);

// Item-wise equality of two models that share nothing.
void BM_models_equal(benchmark::State& state) {
  projekt::Book a = clone_model(house().model), b = clone_model(house().model);
  for (Floor& f : b.house->levels) store_plan(f, f.plan->items);
  for (auto _ : state) benchmark::DoNotOptimize(models_equal(a, b));
}
BENCHMARK(BM_models_equal)->Unit(benchmark::kMillisecond);

// Every item with a token; one item in a hundred moved in the planned state.
phasen::State tokened(bool changed) {
  phasen::State out = storey_snapshots(house().model, house().working, 0, storeys());
  for (std::size_t n = 0; n < out.size(); ++n) {
    out[n].token = "storey/" + std::to_string(n);
    std::size_t k = 0;
    for (Item& it : out[n].items) {
      out[n].tokens[it.id] = "item/" + std::to_string(it.id);
      if (changed && ++k % 100 == 0) it.a.x += 0.01;
    }
  }
  return out;
}

// Beside models_equal of two models that share nothing, as BM_models_equal measures it alone.
void BM_compare_phases_1pc(benchmark::State& state) {
  const phasen::State existing = tokened(false), planned = tokened(true);
  projekt::Book a = clone_model(house().model), b = clone_model(house().model);
  for (Floor& f : b.house->levels) store_plan(f, f.plan->items);
  ortval_bench::run_beside_peer(
      state, [&] { return models_equal(a, b); }, [&] { return phasen::compare_phases(existing, planned); });
}
BENCHMARK(BM_compare_phases_1pc)->UseManualTime()->MinTime(pair_time())->Unit(benchmark::kMillisecond);

void BM_offset_copies_64(benchmark::State& state) {
  app::EditorState s;
  s.document.items = house().working;
  s.document.model = clone_model(house().model);
  versatz::OffsetRequest r;
  r.source = s.document.items.front().id;
  r.count = 64;
  r.distance = 500;
  r.right = false;  // away from the room grid, into free space
  for (auto _ : state) benchmark::DoNotOptimize(versatz::offset_copies(r, s));
}
BENCHMARK(BM_offset_copies_64)->Unit(benchmark::kMillisecond);

}  // namespace
