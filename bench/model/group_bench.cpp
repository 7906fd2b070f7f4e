// The copy and move preview of a multiple selection on a 20,000-item storey: offset_group runs once per
// frame while the offset input is open. Walls on a grid at 0.5 m spacing, every fourth with a window, lines
// for the rest; the selection takes the first n walls. ORTVAL_BENCH_SMOKE=1 shrinks the storey to 256.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"

namespace {

using namespace ortval;
using gebaeude::Item;
using gebaeude::Kind;

app::EditorState group_state(std::size_t count, std::size_t selected, bool copy) {
  app::EditorState s;
  std::uint32_t id = 1;
  for (std::size_t i = 0; s.document.items.size() < count / 2; ++i) {
    double y = static_cast<double>(i % 200) * 0.5, x = static_cast<double>(i / 200) * 5.0;
    Item w{.a = {x, y}, .b = {x + 4, y}, .thick = 0.2, .height = 2.5, .id = id++, .kind = Kind::wall};
    s.document.items.push_back(w);
    if (i < selected) s.project_view.plan_interaction.selected.insert(w.id);
    if (i % 4 == 0)
      s.document.items.push_back(Item{.a = {x + 1, y},
                                      .b = {x + 2, y},
                                      .thick = 0.2,
                                      .height = 1.2,
                                      .sill = 0.9,
                                      .id = id++,
                                      .host = w.id,
                                      .kind = Kind::window});
  }
  while (s.document.items.size() < count) {
    double k = static_cast<double>(s.document.items.size());
    s.document.items.push_back(
        Item{.a = {k * 0.01, -1}, .b = {k * 0.01, -2}, .id = id++, .kind = Kind::line});
  }
  s.project_view.plan_interaction.offset.state = app::OffsetInput::State::open;
  s.project_view.plan_interaction.offset.dy = 0.25;  // between the grid's walls: no overlap
  s.project_view.plan_interaction.offset.copy = copy;
  return s;
}

void run(benchmark::State& state, bool copy) {
  // A copy adds the selected walls and their windows, so its storey leaves room for them under the limit.
  std::size_t count = ortval_bench::smoke() ? 256 : copy ? 18000 : 20000;
  std::size_t selected = std::min<std::size_t>(static_cast<std::size_t>(state.range(0)), count / 8);
  app::EditorState s = group_state(count, selected, copy);
  for (auto _ : state) {
    auto r = gruppe::offset_group(s);
    if (!r) state.SkipWithError(r.error().text.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["walls"] = static_cast<double>(selected);
}

void BM_offset_group_move(benchmark::State& state) {
  run(state, false);
}
void BM_offset_group_copy(benchmark::State& state) {
  run(state, true);
}
BENCHMARK(BM_offset_group_move)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_offset_group_copy)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
