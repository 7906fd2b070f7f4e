// Layer evaluation of one storey of 20,000 items: about 5,100 layered walls on a 4 m grid (corners,
// T-joints and crosses), each with a window or a door, and lines for the rest; the junction search alone
// beside it. ORTVAL_BENCH_SMOKE=1 shrinks the grid to 6 × 6 cells.
#include <benchmark/benchmark.h>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"

namespace {

using namespace ortval;
using namespace ortval::schichten;

Items grid_storey(int cells, std::size_t total) {
  Items items;
  std::uint32_t id = 1;
  auto add_wall = [&](Pt a, Pt b) {
    const std::uint32_t w = id++;
    items.push_back({.a = a, .b = b, .thick = 0.30, .height = 2.75, .id = w, .kind = gebaeude::Kind::wall});
    const Pt d{(b.x - a.x) / 4, (b.y - a.y) / 4};
    const bool door = w % 3 == 0;
    items.push_back({.a = {a.x + 1.2 * d.x, a.y + 1.2 * d.y},
                     .b = {a.x + 2.4 * d.x, a.y + 2.4 * d.y},
                     .thick = 0.30,
                     .height = door ? 2.1 : 1.4,
                     .sill = door ? 0.0 : 0.9,
                     .id = id++,
                     .host = w,
                     .kind = door ? gebaeude::Kind::door : gebaeude::Kind::window});
  };
  for (int r = 0; r <= cells; ++r)
    for (int c = 0; c < cells; ++c) {
      add_wall({4.0 * c, 4.0 * r}, {4.0 * (c + 1), 4.0 * r});
      add_wall({4.0 * r, 4.0 * c}, {4.0 * r, 4.0 * (c + 1)});
    }
  while (items.size() < total) {
    const double k = static_cast<double>(items.size());
    items.push_back({.a = {k * 0.01, -1}, .b = {k * 0.01, -2}, .id = id++, .kind = gebaeude::Kind::line});
  }
  return items;
}

const Items& storey() {
  static const Items items = ortval_bench::smoke() ? grid_storey(6, 200) : grid_storey(50, 20000);
  return items;
}

void BM_LayerSolidsOfStorey(benchmark::State& state) {
  const projekt::Book model;
  const Items& items = storey();
  std::size_t pieces = 0;
  for (auto _ : state) {
    auto map = layer_solids_all(items, model);
    pieces = 0;
    for (const auto& [id, s] : map) pieces += s.pieces.size();
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_LayerSolidsOfStorey)->Unit(benchmark::kMillisecond);

void BM_JunctionSearch(benchmark::State& state) {
  const projekt::Book model;
  const auto walls = wall_build_ups(storey(), model);
  for (auto _ : state) benchmark::DoNotOptimize(find_wall_junctions(walls));
  state.counters["walls"] = static_cast<double>(walls.size());
}
BENCHMARK(BM_JunctionSearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
