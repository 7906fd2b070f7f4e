// One pointer move of the profile editor snapped against a 500-edge profile on a storey of 20,000 items:
// through the storey index, and through a plain scan of the same items (one leaf holding all of them).
// The pointer walks along the profile and across the storey at 60 pixels per metre with a 0.1 m grid.
// ORTVAL_BENCH_SMOKE=1 takes 2,000 items.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Geometriekern/src/profil/profil.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/daten/profil/fang/fang.hpp"

namespace {

using namespace ortval::profil::fang;
using ortval::gebaeude::Item;
using ortval::gebaeude::Kind;

// Rooms of 4 × 3 m in rows of 60: walls, a window, a door, a dimension line, a circle and a light.
std::vector<Item> storey(std::size_t count) {
  std::vector<Item> items;
  std::uint32_t id = 1;
  auto add = [&](Item it) {
    if (items.size() < count) {
      it.id = id++;
      items.push_back(it);
    }
  };
  for (std::uint32_t k = 0; items.size() < count; ++k) {
    const double x = double(k % 60) * 4, y = double(k / 60) * 3;
    add({.a = {x, y}, .b = {x + 4, y}, .kind = Kind::wall});
    add({.a = {x, y}, .b = {x, y + 3}, .kind = Kind::wall});
    add({.a = {x + 1, y}, .b = {x + 2, y}, .kind = Kind::window});
    add({.a = {x, y + 1}, .b = {x, y + 1.9}, .kind = Kind::door});
    add({.a = {x + 0.5, y + 0.5}, .b = {x + 3.5, y + 0.5}, .kind = Kind::dim});
    add({.a = {x + 2, y + 1.5}, .b = {x + 2.4, y + 1.5}, .kind = Kind::circle});
    add({.a = {x + 3, y + 2}, .b = {x + 3, y + 2}, .kind = Kind::light});
  }
  return items;
}

// A closed 500-edge polygon winding around the storey's middle.
ortval::profil::skizze::ProfileDraft profile() {
  std::vector<Point> points;
  for (int i = 0; i < 500; ++i) {
    const double a = i * 6.283185307179586 / 500;
    const double r = 20 + 3 * std::sin(7 * a);
    points.push_back({60 + r * std::cos(a), 40 + r * std::sin(a)});
  }
  ortval::profil::skizze::ProfileDraft d;
  d.outside = *geometriekern::profil::make_polygon_path(points);
  return d;
}

struct Scene {
  ortval::profil::skizze::ProfileDraft draft = profile();
  SnapIndex index;
  SnapIndex scan;
  std::vector<Point> path;
  Scene() {
    const std::vector<Item> items = storey(ortval_bench::smoke() ? 2000 : 20000);
    index = build_snap_index(items, {}, "storey1", std::nullopt);
    scan = index;
    scan.nodes.assign(1, SnapNode{index.nodes[0].box, 0, static_cast<std::uint32_t>(scan.items.size()), 0});
    for (int i = 0; i < 1024; ++i) {
      const double a = i * 0.0123;
      path.push_back({60 + (20 + 0.05 * (i % 7)) * std::cos(a), 40 + 20 * std::sin(a)});
    }
  }
};

const Scene& scene() {
  static const Scene s;
  return s;
}

void run(benchmark::State& state, const SnapIndex& index) {
  const Scene& s = scene();
  std::size_t i = 0;
  for (auto _ : state) {
    SnapQuery q;
    q.cursor = s.path[i++ % s.path.size()];
    q.scale = 60;
    q.grid_step = 0.1;
    benchmark::DoNotOptimize(find_profile_snap(q, s.draft, &index));
  }
}

void BM_ProfileSnapIndex(benchmark::State& state) {
  run(state, scene().index);
}
BENCHMARK(BM_ProfileSnapIndex)->Unit(benchmark::kMicrosecond);

void BM_ProfileSnapScan(benchmark::State& state) {
  run(state, scene().scan);
}
BENCHMARK(BM_ProfileSnapScan)->Unit(benchmark::kMicrosecond);

void BM_ProfileSnapIndexBuild(benchmark::State& state) {
  const std::vector<Item> items = storey(ortval_bench::smoke() ? 2000 : 20000);
  for (auto _ : state) benchmark::DoNotOptimize(build_snap_index(items, {}, "storey1", std::nullopt));
}
BENCHMARK(BM_ProfileSnapIndexBuild)->Unit(benchmark::kMillisecond);

}  // namespace
