// validate_network on 20,000 points (2,500 copies of the synthetic branching network, supply and water
// strands side by side), the route search between two points of the sample house and of an office storey,
// each beside Boost.Graph's Dijkstra on the search's own candidate grid, and detect_network_clashes of one
// piece on a storey of 20,000 walls.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <algorithm>
#include <cmath>
#include <expected>
#include <optional>

#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/modell/netze/beispiel/examples.hpp"
#include "ortval-plan/src/modell/netze/koordination/route.hpp"
#include "ortval-plan/src/modell/netze/modell/check.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;

Network large_network(const projekt::Book& model) {
  const Network piece = build_synthetic_branch_network(model);
  Network out;
  for (std::uint32_t k = 0; k < 2500; ++k) {
    const std::uint32_t base = out.counter;
    const double dx = (k % 50) * 8.0, dy = (k / 50) * 8.0;
    const auto group = static_cast<std::uint16_t>(k % 999 + 1);
    for (auto [id, p] : piece.points) {
      p.id += base;
      p.p.x += dx;
      p.p.y += dy;
      p.group = group;
      out.points.emplace(p.id, p);
    }
    for (auto [id, l] : piece.links) {
      l.id += base;
      l.a += base;
      l.b += base;
      out.links.emplace(l.id, l);
    }
    out.counter = base + piece.counter;
  }
  return out;
}

void BM_ValidateNetwork20k(benchmark::State& state) {
  projekt::Book model;
  const Network n = large_network(model);
  const gebaeude::Items none;
  for (auto _ : state) benchmark::DoNotOptimize(validate_network(n, none, model));
  state.counters["points"] = static_cast<double>(n.points.size());
}
BENCHMARK(BM_ValidateNetwork20k)->Unit(benchmark::kMicrosecond);

// A route task with its plan: the search and the Dijkstra peer run on the same inputs.
struct RouteTask {
  gebaeude::Items working;
  projekt::Book model;
  Network network;
  RouteSearchState search;
};

// From the supply riser of the sample house's ground floor to the first outlet of that floor, with the
// supply strands alone: the other media's risers stand so close that every way out of this one crosses them.
std::optional<RouteTask> sample_house_task() {
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::nullopt;
  RouteTask t{sample->working, std::move(sample->model), {}, {}};
  t.network = t.model.network;
  std::erase_if(t.network.points, [](const auto& e) { return e.second.s != Medium::supply; });
  std::erase_if(t.network.links, [&](const auto& e) { return !t.network.points.contains(e.second.a); });
  for (const auto& [id, p] : t.network.points) {
    if (p.s == Medium::supply && p.role == PointRole::riser && p.ix == 1) t.search.spec.start = id;
    if (p.s == Medium::supply && p.role == PointRole::terminal && p.ix == 1 && t.search.spec.end == 0)
      t.search.spec.end = id;
  }
  t.search.spec.zone = {-1, -1, 20, 12};
  return t;
}

// Along the corridor of the ground storey of a ten-storey office block of twelve bays (54 m × 14.5 m),
// from one end to the other with a change of side: the walls of all ten storeys feed the candidates.
std::optional<RouteTask> office_task() {
  auto park = bueropark::build_office_park_model({12, 1, 10});
  if (!park) return std::nullopt;
  RouteTask t{std::move(park->working), std::move(park->model), {}, {}};
  push_network_node(t.network, Medium::supply, 1, PointRole::source, 0, t.model, 1.0, 6.9, 2.4);
  push_network_node(t.network, Medium::supply, 1, PointRole::terminal, 0, t.model, 53.0, 7.8, 2.4);
  t.search.spec.start = 1;
  t.search.spec.end = 2;
  t.search.spec.zone = {0, 6, 54, 8.5};
  return t;
}

// `again` 0: every search starts from a fresh state, as the first one after opening the tool. `again` 1:
// one state searched over and over, as the automatic recomputation after each change of the plan does;
// every search still takes its full snapshot, over the one before.
void run_route_search(benchmark::State& state, const std::optional<RouteTask>& task, bool again) {
  if (!task) {
    state.SkipWithError("no plan");
    return;
  }
  std::size_t variants = 0;
  RouteSearchState kept = task->search;
  for (auto _ : state) {
    std::optional<RouteSearchState> fresh;
    if (!again) fresh = task->search;
    RouteSearchState& s = again ? kept : *fresh;
    benchmark::DoNotOptimize(compute_route_variants(s, task->network, task->working, task->model, false));
    variants = s.variants.size();
    // The tool keeps its state until it closes: tearing it down is no part of the search.
    if (!again) {
      state.PauseTiming();
      fresh.reset();
      state.ResumeTiming();
    }
  }
  state.counters["variants"] = static_cast<double>(variants);
}

// Boost.Graph's Dijkstra over the search's own candidate grid: every crossing of a candidate x and y is a
// vertex, neighbours along either axis are joined by their distance, from the crossing nearest the start.
// The peer as its users set it up: an adjacency list of vectors, undirected, the edge weights as an
// interior property, the default binary heap, the distances into one vector.
//
// The two sides do not do the same work. Ours is the whole search: the candidate axes from every storey's
// walls, the clash scene, the rules of each candidate and its clash test against walls, slabs, stairs,
// bodies and the other links, and the snapshot of the inputs. The peer's plain figure (`with_setup` false)
// is its graph search alone on a grid built once, with no clash test at all; with `with_setup` it also
// finds the same candidate axes and builds its graph each time, as a search on changing inputs must.
using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, double>>;

struct DijkstraGrid {
  Graph g;
  std::size_t source{}, vertices{};
};

grundlage::Result<DijkstraGrid> dijkstra_grid(const RouteTask& task) {
  RouteSearchState s = task.search;
  sync_route_spec_link(s.spec, task.network);
  auto ends = resolve_route_ends(s.spec, task.network, task.model);
  if (!ends) return std::unexpected(ends.error());
  RouteAxes axes = route_candidate_axes(s.spec, *ends, task.network, task.working, task.model);
  std::sort(axes.x.begin(), axes.x.end());
  std::sort(axes.y.begin(), axes.y.end());
  const std::size_t nx = axes.x.size(), ny = axes.y.size();
  DijkstraGrid out{Graph(nx * ny), 0, nx * ny};
  for (std::size_t i = 0; i < nx; ++i)
    for (std::size_t j = 0; j < ny; ++j) {
      if (i + 1 < nx) boost::add_edge(i * ny + j, (i + 1) * ny + j, axes.x[i + 1] - axes.x[i], out.g);
      if (j + 1 < ny) boost::add_edge(i * ny + j, i * ny + j + 1, axes.y[j + 1] - axes.y[j], out.g);
    }
  auto nearest = [](const std::vector<double>& v, double x) {
    return static_cast<std::size_t>(
        std::min_element(
            v.begin(), v.end(), [x](double a, double b) { return std::fabs(a - x) < std::fabs(b - x); }) -
        v.begin());
  };
  out.source = nearest(axes.x, ends->a.x) * ny + nearest(axes.y, ends->a.y);
  return out;
}

void run_boost_dijkstra(benchmark::State& state, const std::optional<RouteTask>& task, bool with_setup) {
  if (!task) {
    state.SkipWithError("no plan");
    return;
  }
  auto grid = dijkstra_grid(*task);
  if (!grid) {
    state.SkipWithError(grid.error().text.c_str());
    return;
  }
  std::vector<double> dist(grid->vertices);
  for (auto _ : state) {
    if (with_setup) grid = dijkstra_grid(*task);
    boost::dijkstra_shortest_paths(grid->g, grid->source, boost::distance_map(dist.data()));
    benchmark::DoNotOptimize(dist.back());
  }
  state.counters["vertices"] = static_cast<double>(grid->vertices);
}

void BM_RouteSearchSampleHouse(benchmark::State& state) {
  static const auto task = sample_house_task();
  run_route_search(state, task, state.range(0) != 0);
}
BENCHMARK(BM_RouteSearchSampleHouse)->ArgName("again")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BoostDijkstraSampleHouseGrid(benchmark::State& state) {
  static const auto task = sample_house_task();
  run_boost_dijkstra(state, task, state.range(0) != 0);
}
BENCHMARK(BM_BoostDijkstraSampleHouseGrid)
    ->ArgName("with_setup")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_RouteSearchOfficeStorey(benchmark::State& state) {
  static const auto task = office_task();
  run_route_search(state, task, state.range(0) != 0);
}
BENCHMARK(BM_RouteSearchOfficeStorey)->ArgName("again")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BoostDijkstraOfficeGrid(benchmark::State& state) {
  static const auto task = office_task();
  run_boost_dijkstra(state, task, state.range(0) != 0);
}
BENCHMARK(BM_BoostDijkstraOfficeGrid)->ArgName("with_setup")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ClashOnePiece20kWalls(benchmark::State& state) {
  gebaeude::Items items;
  std::uint32_t id = 1;
  // 100 × 100 cells of 2 m: 10,000 walls along x, 10,000 along y.
  for (int j = 0; j < 100; ++j)
    for (int i = 0; i < 100; ++i) {
      items.push_back(
          {.a = {i * 2.0, j * 2.0}, .b = {(i + 1) * 2.0, j * 2.0}, .thick = 0.2, .height = 2.5, .id = id++});
      items.push_back(
          {.a = {i * 2.0, j * 2.0}, .b = {i * 2.0, (j + 1) * 2.0}, .thick = 0.2, .height = 2.5, .id = id++});
    }
  projekt::Book model;
  RouteSpec spec;
  spec.width_mm = 250;
  spec.height_mm = 150;
  spec.reserve_mm = 50;
  const RouteSegment piece{{101, 101}, {109, 101}, 2.0, 2.0};  // across four walls
  for (auto _ : state) benchmark::DoNotOptimize(detect_network_clashes(piece, spec, Network{}, items, model));
  state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_ClashOnePiece20kWalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
