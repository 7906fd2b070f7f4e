// Curve intersections and nearest points on profile rings at the element limit (4096 edges).
// ORTVAL_BENCH_SMOKE=1 shrinks the rings for the CI smoke run.
#include <benchmark/benchmark.h>

#include "bench/support/smoke.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "Geometriekern/src/fang/fang.hpp"
#include "Geometriekern/src/konstruktion/konstruktion.hpp"

namespace {

using namespace geometriekern;

using ortval_bench::smoke;

int ring_edges() {
  return smoke() ? 64 : 4096;
}

enum class Mix { Lines, Arcs, Cubics, Mixed };

// A closed wavy ring of n pieces around a circle of radius r, turned by `turn`; kinds by `mix`.
std::vector<CurvePiece> ring(int n, double r, double turn, Mix mix) {
  std::vector<CurvePiece> out;
  const double step = 2 * std::numbers::pi / n;
  auto at = [&](double a, double rr) { return Point{rr * std::cos(a + turn), rr * std::sin(a + turn)}; };
  Point start = at(0, r);
  for (int i = 0; i < n; ++i) {
    const double a = i * step;
    const Point end = at(a + step, r);
    const int kind = mix == Mix::Mixed ? i % 3 : static_cast<int>(mix);
    Edge e = Line{end};
    if (kind == 1) e = Arc{at(a + step / 2, r * (1 + 0.3 * step)), end};
    if (kind == 2)
      e = Cubic{at(a + step / 3, r * (1 + 0.6 * step)), at(a + 2 * step / 3, r * (1 - 0.6 * step)), end};
    auto p = kurve::make_segment(start, e);
    if (!p) std::abort();
    out.push_back(*p);
    start = end;
  }
  return out;
}

// Every edge of a ring against a construction line through the centre (snapping along an axis).
void BM_RingAgainstLine(benchmark::State& state) {
  const auto pieces = ring(ring_edges(), 10, 0, static_cast<Mix>(state.range(0)));
  const auto line = *konstruktion::make_line_from_point_direction(0, 0, 0.3, 1);
  std::size_t points = 0;
  for (auto _ : state) {
    for (const auto& p : pieces) points += konstruktion::intersect_segment_with_line(p, line).size();
  }
  benchmark::DoNotOptimize(points);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pieces.size()));
}
BENCHMARK(BM_RingAgainstLine)->ArgName("mix")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Two rings of the same size, one turned by a third of an edge step: each edge crosses its neighbours
// in the other ring. Every edge of A meets its five nearest edges of B.
void BM_RingAgainstRing(benchmark::State& state) {
  const int n = ring_edges();
  const auto mix = static_cast<Mix>(state.range(0));
  const auto a = ring(n, 10, 0, mix);
  const auto b = ring(n, 10, 2 * std::numbers::pi / n / 3, mix);
  std::size_t points = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      for (int k = -2; k <= 2; ++k) {
        const auto r = konstruktion::intersect_segments(a[i], b[(i + k + n) % n]);
        if (r) points += r->size();
      }
    }
  }
  benchmark::DoNotOptimize(points);
  state.counters["points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n * 5);
}
BENCHMARK(BM_RingAgainstRing)->ArgName("mix")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Single pairs: the closed forms and the subdivision, including a subdivision that runs out of boxes.
void BM_Pair(benchmark::State& state) {
  const CurvePiece s1 = *kurve::make_segment({0, 0}, Cubic{{1, 3}, {2, -3}, {3, 0}});
  const CurvePiece s2 = *kurve::make_segment({0, 0.5}, Cubic{{1, -2.5}, {2, 3.5}, {3, 0.5}});
  const CurvePiece near =
      *kurve::make_segment({0, 1e-13}, Cubic{{1, 3 + 1e-13}, {2, -3 + 1e-13}, {3, 1e-13}});
  const CurvePiece arc = *kurve::make_segment({3, -1}, Arc{{1.5, 0.6}, {0, -1}});
  const CurvePiece line = *kurve::make_segment({-1, 0.2}, Line{{4, 0.3}});
  const CurvePiece* pairs[][2] = {{&line, &s1}, {&arc, &s1}, {&arc, &arc}, {&s1, &s2}, {&s1, &near}};
  const auto& [a, b] = pairs[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(konstruktion::intersect_segments(*a, *b));
}
BENCHMARK(BM_Pair)
    ->ArgName("line_cubic=0,arc_cubic=1,arc_arc=2,cubic_cubic=3,cubic_budget=4")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMicrosecond);

// Nearest point on every edge of a ring from one cursor position (edge snapping).
void BM_RingNearestPoint(benchmark::State& state) {
  const auto pieces = ring(ring_edges(), 10, 0, static_cast<Mix>(state.range(0)));
  double sum = 0;
  for (auto _ : state) {
    for (const auto& p : pieces) sum += fang::closest_point_on_segment(p, {3.7, -2.1}).distance;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pieces.size()));
}
BENCHMARK(BM_RingNearestPoint)->ArgName("mix")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
