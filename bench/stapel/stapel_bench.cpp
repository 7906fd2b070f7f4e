// The whole storey stack check (a storey inserted above the ground storey, so every storey above moves)
// on 25 storeys of 20,000 walls, beside a plain copy of the model and working list and beside the house
// check, in the same run; and the identity renewal of a commit for comparison.
#include <benchmark/benchmark.h>

#include "bench/support/large_storey.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/dienste/stapel/stapel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace {
using namespace ortval;

struct LargeHouse {
  projekt::Book model;
  gebaeude::Items working;
};

const LargeHouse& large_house() {
  static const LargeHouse house = [] {
    const std::size_t storeys = ortval_bench::smoke() ? 2 : 25;
    const std::uint32_t items = ortval_bench::smoke() ? 2000 : 20000;
    LargeHouse out;
    gebaeude::House h;
    const std::vector<gebaeude::Pt> outline{{-1, -1}, {101, -1}, {101, 51}, {-1, 51}};
    for (std::size_t k = 0; k < storeys; ++k) {
      gebaeude::Floor floor;
      floor.clear = 3.0;
      floor.plate = gebaeude::Plate{outline, 0.22, 0.11, 0.015, 0.06};
      gebaeude::Items storey = ortval_bench::large_storey(items);
      for (auto& it : storey) it.id += std::uint32_t(k) * items;
      if (k == 0)
        out.working = std::move(storey);
      else
        gebaeude::store_plan(floor, std::move(storey));
      h.levels.push_back(std::move(floor));
    }
    h.roof = gebaeude::Plate{outline, 0.2, 0, 0, 0};
    out.model.house = std::move(h);
    out.model.identities =
        identitaet::renew_identity_map({}, {}, gebaeude::model_element_keys(out.model, out.working));
    return out;
  }();
  return house;
}

void BM_StoreyStackCheck(benchmark::State& st) {
  const LargeHouse& h = large_house();
  stapel::StoreyOrder order{"", 0, 1, 3.0, stapel::StoreyOrderKind::insert};
  for (auto _ : st) {
    auto proposal = stapel::arrange_storey_stack(h.working, gebaeude::clone_model(h.model), order);
    if (!proposal) {
      st.SkipWithError(proposal.error().text.c_str());
      return;
    }
    benchmark::DoNotOptimize(proposal->rows.data());
  }
}
BENCHMARK(BM_StoreyStackCheck)->Unit(benchmark::kMillisecond);

void BM_PlainModelCopy(benchmark::State& st) {
  const LargeHouse& h = large_house();
  for (auto _ : st) {
    gebaeude::Items working = h.working;
    projekt::Book model = gebaeude::clone_model(h.model);
    benchmark::DoNotOptimize(working.data());
    benchmark::DoNotOptimize(&model);
  }
}
BENCHMARK(BM_PlainModelCopy)->Unit(benchmark::kMillisecond);

void BM_ValidateHouse(benchmark::State& st) {
  const LargeHouse& h = large_house();
  for (auto _ : st) {
    auto ok = gebaeude::validate_house(*h.model.house, h.working);
    if (!ok) {
      st.SkipWithError(ok.error().text.c_str());
      return;
    }
  }
}
BENCHMARK(BM_ValidateHouse)->Unit(benchmark::kMillisecond);

// The identity renewal every commit runs on the same house, for the share the identities take.
void BM_IdentityRenewal(benchmark::State& st) {
  const LargeHouse& h = large_house();
  const identitaet::ElementKeys keys = gebaeude::model_element_keys(h.model, h.working);
  for (auto _ : st) {
    auto renewed = identitaet::renew_identity_map(h.model.identities, keys, keys);
    benchmark::DoNotOptimize(&renewed);
  }
}
BENCHMARK(BM_IdentityRenewal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
