// Snapping and picking once per pointer move on a storey of 20,000 items, through the plain scan over the
// list and through the item index, on the same pointer path; also the index's per-frame refresh (a
// fingerprint of the unchanged list) and its rebuild after an edit. The pointer walks the storey at
// 64 points per metre: snap tolerance 8 points, pick tolerance 6 points, grid 0.1 m.
// ORTVAL_BENCH_SMOKE=1 takes 2,000 items.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/modell/kern/snap.hpp"

namespace {

using namespace ortval::kern;

constexpr double zoom = 64;

// Rooms of 4 × 3 m in rows: walls with doors and windows, dimension lines, circles, lights and outlets.
Items storey(std::size_t count) {
  Items items;
  std::uint32_t id = 1;
  auto add = [&](Item it) {
    if (items.size() < count) {
      it.id = id++;
      items.push_back(it);
    }
  };
  for (std::uint32_t k = 0; items.size() < count; ++k) {
    double x = double(k % 60) * 4, y = double(k / 60) * 3;
    Item south{.a = {x, y}, .b = {x + 4, y}, .thick = 0.24, .height = 3, .kind = Kind::wall};
    Item west{.a = {x, y}, .b = {x, y + 3}, .thick = 0.24, .height = 3, .kind = Kind::wall};
    add(south);
    std::uint32_t south_id = id - 1;
    add(west);
    std::uint32_t west_id = id - 1;
    add(Item{.a = {x + 1, y},
             .b = {x + 2, y},
             .thick = 0.24,
             .height = 1.5,
             .sill = 0.9,
             .host = south_id,
             .kind = Kind::window});
    add(Item{.a = {x, y + 1},
             .b = {x, y + 1.9},
             .thick = 0.24,
             .height = 2.1,
             .host = west_id,
             .kind = Kind::door});
    add(Item{.a = {x + 0.3, y + 0.4}, .b = {x + 3.7, y + 0.4}, .kind = Kind::dim});
    add(Item{.a = {x + 2, y + 1.5}, .b = {x + 2.4, y + 1.5}, .kind = Kind::circle});
    add(Item{.a = {x + 3, y + 2.4}, .b = {x + 3, y + 2.4}, .kind = Kind::light});
    add(Item{.a = {x + 1, y + 2.4}, .b = {x + 1, y + 2.4}, .kind = Kind::air});
    add(Item{.a = {x + 0.5, y + 2.8}, .b = {x + 3.5, y + 0.2}, .kind = Kind::line});
  }
  return items;
}

// A pointer path over the storey's extent, a pseudo-random walk so that queries land near and between
// items alike.
std::vector<Pt> pointer_path(const Items& items) {
  double x1 = 0, y1 = 0;
  for (const Item& it : items) x1 = std::max(x1, it.b.x), y1 = std::max(y1, it.b.y);
  std::vector<Pt> path;
  std::uint64_t r = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 4096; ++i) {
    r ^= r << 13, r ^= r >> 7, r ^= r << 17;
    double u = double(r % 100000) / 100000, v = double((r >> 20) % 100000) / 100000;
    path.push_back({u * x1, v * y1});
  }
  return path;
}

struct Storey {
  Items items = storey(ortval_bench::smoke() ? 2000 : 20000);
  std::vector<Pt> path = pointer_path(items);
  ItemIndex index;
  Storey() { index.refresh(items); }
};

Storey& shared() {
  static Storey s;
  return s;
}

void BM_SnapScan(benchmark::State& state) {
  Storey& s = shared();
  std::size_t i = 0;
  for (auto _ : state) {
    Pt p = s.path[i++ % s.path.size()];
    benchmark::DoNotOptimize(find_snap_point(s.items, p.x, p.y, 8 / zoom, 0.1, false, 0));
  }
  state.counters["items"] = double(s.items.size());
}
BENCHMARK(BM_SnapScan)->Unit(benchmark::kMicrosecond);

void BM_SnapIndex(benchmark::State& state) {
  Storey& s = shared();
  std::size_t i = 0;
  for (auto _ : state) {
    Pt p = s.path[i++ % s.path.size()];
    benchmark::DoNotOptimize(s.index.find_snap_point(s.items, p.x, p.y, 8 / zoom, 0.1, false, 0));
  }
  state.counters["items"] = double(s.items.size());
}
BENCHMARK(BM_SnapIndex)->Unit(benchmark::kMicrosecond);

void BM_PickScan(benchmark::State& state) {
  Storey& s = shared();
  std::size_t i = 0;
  for (auto _ : state) {
    Pt p = s.path[i++ % s.path.size()];
    benchmark::DoNotOptimize(pick_item(s.items, p.x, p.y, 6 / zoom));
  }
}
BENCHMARK(BM_PickScan)->Unit(benchmark::kMicrosecond);

void BM_PickIndex(benchmark::State& state) {
  Storey& s = shared();
  std::size_t i = 0;
  for (auto _ : state) {
    Pt p = s.path[i++ % s.path.size()];
    benchmark::DoNotOptimize(s.index.pick_item(s.items, p.x, p.y, 6 / zoom));
  }
}
BENCHMARK(BM_PickIndex)->Unit(benchmark::kMicrosecond);

// Once per frame: the fingerprint over the unchanged list, no rebuild.
void BM_IndexRefreshUnchanged(benchmark::State& state) {
  Storey& s = shared();
  for (auto _ : state) s.index.refresh(s.items);
}
BENCHMARK(BM_IndexRefreshUnchanged)->Unit(benchmark::kMicrosecond);

// After an edit: one wall moved, then the whole grid built again.
void BM_IndexRebuildAfterEdit(benchmark::State& state) {
  Storey& s = shared();
  Items items = s.items;
  ItemIndex index;
  double shift = 0;
  for (auto _ : state) {
    shift += 1e-3;
    items[0].b.x = 4 + shift;
    index.refresh(items);
  }
}
BENCHMARK(BM_IndexRebuildAfterEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
