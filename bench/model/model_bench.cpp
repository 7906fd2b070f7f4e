// The building model core on a house of 512 storeys and 1,000,000 items: validate_house, storey_elevation
// of the storey farthest from the ground storey, one edit through the edit path on a 20,000-item storey,
// and copying the model at 100,000 and 1,000,000 items (a copy shares the storey lists, so its time follows
// the storeys, not the items). ORTVAL_BENCH_SMOKE=1 shrinks the house to 8 storeys of 64 items.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace {

using namespace ortval;
using namespace ortval::gebaeude;

// Per storey: walls on a grid with a window in every fourth, lines for the rest of the count.
Items storey_items(std::uint32_t& next_id, std::size_t count) {
  Items items;
  items.reserve(count);
  // A quarter of the count become walls and every fourth wall brings a window, so lines fill the
  // remaining eleven sixteenths: 64 items give 16 walls, 4 windows and 44 lines.
  std::size_t walls = count / 4;
  for (std::size_t i = 0; i < walls && items.size() < count; ++i) {
    // Rows lie 0.5 apart, 200 to a column, and columns 5 apart, which leaves a gap of 1 between
    // walls 4 long. The integer division must come before the cast: wall 437 lands at x = 10, y =
    // 18.5.
    double y = static_cast<double>(i % 200) * 0.5, x = static_cast<double>(i / 200) * 5.0;
    Item w{.a = {x, y}, .b = {x + 4, y}, .thick = 0.2, .height = 2.5, .id = next_id++, .kind = Kind::wall};
    items.push_back(w);
    if (i % 4 == 0 && items.size() < count)
      items.push_back(Item{.a = {x + 1, y},
                           .b = {x + 2, y},
                           .thick = 0.2,
                           .height = 1.2,
                           .sill = 0.9,
                           .id = next_id++,
                           .host = w.id,
                           .kind = Kind::window});
  }
  while (items.size() < count) {
    // The current size serves as the running position, so the lines continue 0.01 apart, below the
    // wall grid, which starts at y = 0.
    double k = static_cast<double>(items.size());
    items.push_back(Item{.a = {k * 0.01, -1}, .b = {k * 0.01, -2}, .id = next_id++, .kind = Kind::line});
  }
  return items;
}

// The ground storey's items live in working alone; its floor in the model gets no stored plan, so
// both members must be passed on together.
struct Fixture {
  projekt::Book model;
  Items working;
};

Fixture make_house(std::size_t storeys, std::size_t total_items) {
  Fixture f;
  House h;
  std::vector<Pt> outline{{-10, -10}, {1000, -10}, {1000, 200}, {-10, 200}};
  // One counter runs through all storeys, which keeps ids unique across the house.
  std::uint32_t id = 1;
  std::size_t per = total_items / storeys;
  for (std::size_t k = 0; k < storeys; ++k) {
    Floor fl;
    fl.clear = 2.75;
    fl.plate = Plate{outline, 0.22, 0.11, 0.015, 0.06};
    // The last storey takes the remainder of the division: 1,000,000 items on 512 storeys give
    // 1,953 each and 2,017 on the last.
    std::size_t n = k + 1 == storeys ? total_items - per * (storeys - 1) : per;
    Items items = storey_items(id, n);
    if (k == 0)
      f.working = std::move(items);
    else
      store_plan(fl, std::move(items));
    h.levels.push_back(std::move(fl));
  }
  h.roof = Plate{outline, 0.2, 0, 0, 0};
  f.model.house = std::move(h);
  return f;
}

std::size_t storeys() {
  return ortval_bench::smoke() ? 8 : 512;
}
std::size_t items() {
  return ortval_bench::smoke() ? 512 : 1000000;
}

void BM_validate_house(benchmark::State& state) {
  Fixture f = make_house(storeys(), items());
  // Checked once before timing, so that a rejected house is reported as an error instead of being
  // timed.
  if (auto ok = validate_house(*f.model.house, f.working); !ok) state.SkipWithError(ok.error().text.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(validate_house(*f.model.house, f.working));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items()));
}
BENCHMARK(BM_validate_house)->Unit(benchmark::kMillisecond);

void BM_storey_elevation(benchmark::State& state) {
  // The storey count doubles as the item total, so each storey holds a single line.
  Fixture f = make_house(storeys(), storeys());
  std::size_t top = storeys() - 1;
  for (auto _ : state) benchmark::DoNotOptimize(bezug::storey_elevation(*f.model.house, top));
}
BENCHMARK(BM_storey_elevation);

void BM_edit_path_move(benchmark::State& state) {
  std::size_t n = ortval_bench::smoke() ? 64 : 20000;
  std::uint32_t id = 1;
  Items items = storey_items(id, n);
  // Walls and windows come in groups of five with the window second. Index 2500 of 20,000 opens a
  // group and is a wall with a window; index 8 in the smoke run is a wall without one.
  std::uint32_t wall = items[items.size() / 8].kind == Kind::wall ? items[items.size() / 8].id : items[0].id;
  std::vector<kern::Op> ops{kern::MoveOp{wall, 0.01, 0}};
  for (auto _ : state) {
    auto moved = kern::apply_item_ops(items, ops);
    if (!moved) state.SkipWithError(moved.error().text.c_str());
    benchmark::DoNotOptimize(moved);
  }
}
BENCHMARK(BM_edit_path_move)->Unit(benchmark::kMicrosecond);

void BM_copy_model(benchmark::State& state) {
  std::size_t total = static_cast<std::size_t>(state.range(0));
  // The smoke run keeps the registered arguments in the benchmark names but builds 100 and 1,000
  // items.
  if (ortval_bench::smoke()) total /= 1000;
  Fixture f = make_house(storeys(), total);
  for (auto _ : state) {
    // The copy dies at the end of each iteration, so its destruction is timed as well.
    projekt::Book copy = clone_model(f.model);
    benchmark::DoNotOptimize(copy);
  }
  // Reports the total actually built, which in the smoke run differs from the argument.
  state.counters["items"] = static_cast<double>(total);
}
BENCHMARK(BM_copy_model)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
