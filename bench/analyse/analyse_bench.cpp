// analyse_building_envelope on 25 storeys of 20 × 19 rooms (799 walls and a window each, 20,000 items),
// and the identity renewal that a commit of one moved wall runs on that house.
#include <benchmark/benchmark.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"

namespace {
using namespace ortval;
using gebaeude::Item;
using gebaeude::Pt;

Item item(std::uint32_t id, gebaeude::Kind kind, Pt a, Pt b, double height, std::uint32_t host = 0) {
  Item it;
  it.id = id;
  it.kind = kind;
  it.a = a;
  it.b = b;
  it.thick = 0.2;
  it.height = height;
  it.host = host;
  return it;
}

gebaeude::Items storey_items(std::uint32_t first) {
  constexpr int nx = 20, ny = 19;
  constexpr double s = 4;
  gebaeude::Items out;
  std::uint32_t id = first;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i)
      out.push_back(item(id++, gebaeude::Kind::wall, {i * s, j * s}, {(i + 1) * s, j * s}, 2.5));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j < ny; ++j)
      out.push_back(item(id++, gebaeude::Kind::wall, {i * s, j * s}, {i * s, (j + 1) * s}, 2.5));
  out.push_back(item(id++, gebaeude::Kind::window, {1, 0}, {2, 0}, 1.2, first));
  return out;
}

struct Tower {
  projekt::Book model = projekt::default_book();
  gebaeude::Items working;
};

const Tower& tower() {
  static const Tower t = [] {
    Tower t;
    gebaeude::House h;
    for (std::uint32_t k = 0; k < 25; ++k) {
      gebaeude::Floor f;
      f.clear = 2.5;
      f.plate.outline = {{0, 0}, {80, 0}, {80, 76}, {0, 76}};
      f.plate.slab = 0.2;
      auto items = storey_items(1000 * k + 1);
      if (k == 0)
        t.working = std::move(items);
      else
        gebaeude::store_plan(f, std::move(items));
      h.levels.push_back(std::move(f));
    }
    h.roof.outline = h.levels[0].plate.outline;
    t.model.house = std::move(h);
    return t;
  }();
  return t;
}

void BM_analyse_building_envelope(benchmark::State& state) {
  const Tower& t = tower();
  for (auto _ : state) benchmark::DoNotOptimize(analyse::analyse_building_envelope(t.working, t.model));
  auto m = analyse::analyse_building_envelope(t.working, t.model);
  state.counters["items"] = double(gebaeude::house_item_count(*t.model.house, t.working));
  state.counters["zones"] = double(m.zones.size());
  state.counters["faces"] = double(m.faces.size());
}
BENCHMARK(BM_analyse_building_envelope)->Unit(benchmark::kMillisecond);

void BM_identity_update_one_wall_move(benchmark::State& state) {
  const Tower& t = tower();
  gebaeude::Items moved = t.working;
  moved[5].a.x += 0.1;
  projekt::Book next = gebaeude::clone_model(t.model);
  for (auto _ : state) {
    app::update_identity_tokens(t.working, t.model, moved, next);
    benchmark::DoNotOptimize(next.identities);
  }
}
BENCHMARK(BM_identity_update_one_wall_move)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
