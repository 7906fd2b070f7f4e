// The change journal on a house of 25 storeys of 20,000 items (500,000 items): one step that changes 12
// items, 6 on the active storey and 6 on a stored storey. Times of record_step, undo and redo, and the
// bytes a step keeps against the peer, a full copy of every item list (what a step that copied the whole
// house would keep). ORTVAL_BENCH_SMOKE=1 shrinks the house to 4 storeys of 200 items.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {

using namespace ortval;
using namespace ortval::journal;
using gebaeude::Kind;

std::size_t storeys() {
  return ortval_bench::smoke() ? 4 : 25;
}
std::size_t per_storey() {
  return ortval_bench::smoke() ? 200 : 20000;
}

Items storey_items(std::uint32_t& id, std::size_t count) {
  Items items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    double x = static_cast<double>(i % 100) * 5.0, y = static_cast<double>(i / 100) * 0.5;
    items.push_back(
        Item{.a = {x, y}, .b = {x + 4, y}, .thick = 0.2, .height = 2.5, .id = id++, .kind = Kind::wall});
  }
  return items;
}

struct House {
  projekt::Book model;
  Items working;
};

House make_house() {
  House f;
  gebaeude::House h;
  std::uint32_t id = 1;
  for (std::size_t k = 0; k < storeys(); ++k) {
    gebaeude::Floor fl;
    fl.clear = 2.75;
    Items items = storey_items(id, per_storey());
    if (k == 0)
      f.working = std::move(items);
    else
      gebaeude::store_plan(fl, std::move(items));
    h.levels.push_back(std::move(fl));
  }
  f.model.house = std::move(h);
  return f;
}

// The same house with 12 items changed: 6 on the working list, 6 on storey 3.
House changed(const House& f) {
  House g{gebaeude::clone_model(f.model), f.working};
  for (std::size_t k = 0; k < 6; ++k) g.working[(k * 97) % g.working.size()].b.x += 0.25;
  Items third = g.model.house->levels[3].plan->items;
  for (std::size_t k = 0; k < 6; ++k) third[(k * 131) % third.size()].thick = 0.3;
  gebaeude::store_plan(g.model.house->levels[3], std::move(third));
  return g;
}

std::size_t kept_bytes(const JournalStep& s) {
  std::size_t n = sizeof(JournalStep) + s.title.capacity() + s.uid[0].capacity() + s.uid[1].capacity();
  for (const StoreyChange& c : s.storey_changes) {
    n += sizeof(StoreyChange) + c.name[0].capacity() + c.name[1].capacity();
    for (const auto& side : c.changes)
      for (const ItemEntry& e : side) n += sizeof(ItemEntry) + e.token.capacity();
  }
  n += s.section_changes.size() * sizeof(SectionChange);
  return n;
}

void BM_record_step(benchmark::State& state) {
  House before = make_house();
  House after = changed(before);
  ModelStamp stamp;
  std::size_t bytes = 0;
  for (auto _ : state) {
    JournalStep step = record_step(before.working, before.model, after.working, after.model, "Plan", stamp);
    bytes = kept_bytes(step);
    benchmark::DoNotOptimize(step);
  }
  state.counters["step_bytes"] = double(bytes);
  state.counters["full_copy_bytes"] = double(storeys() * per_storey() * sizeof(Item));
}
BENCHMARK(BM_record_step)->Unit(benchmark::kMicrosecond);

// Undo and redo alternate; each benchmark times one of the two.
void undo_or_redo(benchmark::State& state, bool time_redo) {
  House before = make_house();
  House after = changed(before);
  app::EditorState s;
  app::install_project(s, before.working, before.model, "Plan");
  app::install_model_change(s, after.working, after.model, false, true);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto first = step_journal(s, false);
    auto t1 = std::chrono::steady_clock::now();
    auto second = step_journal(s, true);
    auto t2 = std::chrono::steady_clock::now();
    if (!std::holds_alternative<Done>(first) || !std::holds_alternative<Done>(second)) {
      state.SkipWithError("journal step refused");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(time_redo ? t2 - t1 : t1 - t0).count());
  }
}
void BM_undo(benchmark::State& state) {
  undo_or_redo(state, false);
}
void BM_redo(benchmark::State& state) {
  undo_or_redo(state, true);
}
BENCHMARK(BM_undo)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_redo)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The peer: a step that kept a full copy of every item list of the house.
void BM_full_copy_of_items(benchmark::State& state) {
  House f = make_house();
  for (auto _ : state) {
    std::vector<Items> copy;
    copy.push_back(f.working);
    for (const auto& fl : f.model.house->levels)
      if (fl.plan) copy.push_back(fl.plan->items);
    benchmark::DoNotOptimize(copy);
  }
  state.counters["bytes"] = double(storeys() * per_storey() * sizeof(Item));
}
BENCHMARK(BM_full_copy_of_items)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
