// validate_network on 20,000 points (2,500 copies of the synthetic branching network, supply and water
// strands side by side), the route search between two points of the sample house beside Boost.Graph's
// Dijkstra on a 56 × 56 orthogonal grid (the most candidate coordinates the search keeps per axis), and
// detect_network_clashes of one piece on a storey of 20,000 walls.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include "ortval-plan/src/netze_beispiel/examples.hpp"
#include "ortval-plan/src/netze_koordination/route.hpp"
#include "ortval-plan/src/netze_modell/check.hpp"
#include "ortval-plan/src/wohnhaus/sample_house.hpp"

namespace {
using namespace ortval;
using namespace ortval::netze;

Network large_network(const gebaeude::Model& model) {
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
  gebaeude::Model model;
  const Network n = large_network(model);
  const gebaeude::Items none;
  for (auto _ : state) benchmark::DoNotOptimize(validate_network(n, none, model));
  state.counters["points"] = static_cast<double>(n.points.size());
}
BENCHMARK(BM_ValidateNetwork20k)->Unit(benchmark::kMillisecond);

void BM_RouteSearchSampleHouse(benchmark::State& state) {
  auto sample = wohnhaus::build_sample_house();
  if (!sample) {
    state.SkipWithError(sample.error().text.c_str());
    return;
  }
  const Network& n = sample->model.network;
  RouteSearchState search;
  // From the supply central unit to its first outlet on the ground floor.
  for (const auto& [id, p] : n.points) {
    if (p.s == Medium::supply && p.role == Role::source) search.spec.start = id;
    if (p.s == Medium::supply && p.role == Role::terminal && p.ix == 1 && search.spec.end == 0) search.spec.end = id;
  }
  search.spec.zone = {-1, -1, 20, 12};
  for (auto _ : state) {
    RouteSearchState s = search;
    benchmark::DoNotOptimize(compute_route_variants(s, n, sample->working, sample->model, false));
  }
}
BENCHMARK(BM_RouteSearchSampleHouse)->Unit(benchmark::kMillisecond);

void BM_BoostDijkstraCandidateGrid(benchmark::State& state) {
  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                      boost::property<boost::edge_weight_t, double>>;
  constexpr int side = 56;
  Graph g(side * side);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      if (i + 1 < side) boost::add_edge(i * side + j, (i + 1) * side + j, 0.25 + 0.01 * j, g);
      if (j + 1 < side) boost::add_edge(i * side + j, i * side + j + 1, 0.25 + 0.01 * i, g);
    }
  std::vector<double> dist(boost::num_vertices(g));
  for (auto _ : state) {
    boost::dijkstra_shortest_paths(g, 0, boost::distance_map(dist.data()));
    benchmark::DoNotOptimize(dist.back());
  }
}
BENCHMARK(BM_BoostDijkstraCandidateGrid)->Unit(benchmark::kMillisecond);

void BM_ClashOnePiece20kWalls(benchmark::State& state) {
  gebaeude::Items items;
  std::uint32_t id = 1;
  // 100 × 100 cells of 2 m: 10,000 walls along x, 10,000 along y.
  for (int j = 0; j < 100; ++j)
    for (int i = 0; i < 100; ++i) {
      items.push_back({.a = {i * 2.0, j * 2.0}, .b = {(i + 1) * 2.0, j * 2.0}, .thick = 0.2, .height = 2.5, .id = id++});
      items.push_back({.a = {i * 2.0, j * 2.0}, .b = {i * 2.0, (j + 1) * 2.0}, .thick = 0.2, .height = 2.5, .id = id++});
    }
  gebaeude::Model model;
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
