// The crossing check and the full profile check at the element limits (4096 edges, 127 holes).
// ORTVAL_BENCH_SMOKE=1 shrinks the inputs for the CI smoke run.
#include <benchmark/benchmark.h>

#include "bench/support/smoke.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Geometriekern/src/profil/kreuzung.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"

namespace {

using namespace geometriekern;
using geometriekern::testing_support::serpentine;

using ortval_bench::smoke;

// Walks n + 1 corners: i = 0 sets the start and each later i adds one line, so n edges result. The
// last line ends on the stored start itself, which closes the ring exactly. A clockwise ring
// negates the angle; with n = 4 the second corner then lies at -90 degrees instead of +90.
Path regular_polygon(Point c, double r, int n, bool clockwise) {
  Path p;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * std::numbers::pi * (i % n) / n * (clockwise ? -1 : 1);
    const Point q{c.x + r * std::cos(a), c.y + r * std::sin(a)};
    if (i == 0)
      p.start = q;
    else
      p.edges.push_back(Line{i == n ? p.start : q});
  }
  return p;
}

// Wavy closed outline of n cubic edges around a circle.
Path cubic_ring(double r, int n) {
  Path p;
  auto at = [&](double a, double rr) { return Point{rr * std::cos(a), rr * std::sin(a)}; };
  const double step = 2 * std::numbers::pi / n;
  p.start = at(0, r);
  for (int i = 0; i < n; ++i) {
    const double a = i * step;
    // The last edge reuses the start point, because cos and sin of a full turn computed by summing
    // steps can differ from it in the last bits and leave the ring open.
    const Point end = i + 1 == n ? p.start : at(a + step, r);
    p.edges.push_back(
        Cubic{at(a + step / 3, r * (1 + 0.2 * step)), at(a + 2 * step / 3, r * (1 - 0.2 * step)), end});
  }
  return p;
}

// Outside polygon plus `holes` small rings on a grid, `edges` edges in all rings together.
Profile grid_profile(int holes, int edges_total, bool circle_holes) {
  // The outline gets the edges the holes leave over, so holes * per_hole must stay at least three
  // below edges_total. For 4096 edges and 127 holes that is 4096 - 3048 = 1048 with polygon holes
  // and 4096 - 254 = 3842 with circles.
  const int per_hole = circle_holes ? 2 : 24;
  const int outside_edges = edges_total - holes * per_hole;
  const int side = int(std::ceil(std::sqrt(double(holes))));
  Profile p{regular_polygon({0, 0}, side * 4.0, outside_edges, false), {}};
  for (int k = 0; k < holes; ++k) {
    // Column is k % side, row is k / side in whole numbers, both centred on the origin. 127 holes
    // give side = 12, so centres run from -22 to 22; the farthest hole reaches about 32.1 from the
    // origin, inside the outline's radius of 48. Unit holes 4 apart keep a gap of 2.
    const Point c{(k % side - (side - 1) / 2.0) * 4.0, (k / side - (side - 1) / 2.0) * 4.0};
    if (circle_holes) {
      p.holes.push_back(
          Path{{c.x + 1, c.y}, {Arc{{c.x, c.y + 1}, {c.x - 1, c.y}}, Arc{{c.x, c.y - 1}, {c.x + 1, c.y}}}});
    } else {
      p.holes.push_back(regular_polygon(c, 1, per_hole, true));
    }
  }
  return p;
}

std::vector<std::vector<CurvePiece>> pieces_of(const Profile& p) {
  std::vector<std::vector<CurvePiece>> rings;
  const auto all = profil::iterate_profile_rings(p);
  for (std::size_t r = 0; r < all.size(); ++r)
    rings.push_back(*profil::build_ring_pieces(all[r], std::uint32_t(r)));
  return rings;
}

// The pieces are built once before the loop, so only the check is timed.
void run_crossings(benchmark::State& state, const Profile& p) {
  const auto rings = pieces_of(p);
  std::uint64_t used = 0;
  for (auto _ : state) {
    // A new budget per iteration, otherwise later iterations would start with what earlier ones
    // left.
    profil::WorkBudget budget;
    auto r = profil::check_crossings(rings, budget);
    if (!r) state.SkipWithError("check failed");
    // Holds only while a new WorkBudget starts at 4,000,000; the counter shows the last
    // iteration's use.
    used = 4'000'000 - budget.remaining;
    benchmark::DoNotOptimize(r);
  }
  state.counters["budget_used"] = double(used);
  state.counters["edges"] = double(profil::profile_edge_count(p));
}

void BM_CrossingsPolygon(benchmark::State& state) {
  const int n = smoke() ? 256 : 4096;
  run_crossings(state, Profile{regular_polygon({0, 0}, 100, n, false), {}});
}

void BM_CrossingsCubicRing(benchmark::State& state) {
  const int n = smoke() ? 256 : 4096;
  run_crossings(state, Profile{cubic_ring(100, n), {}});
}

void BM_CrossingsPolygonHoles(benchmark::State& state) {
  run_crossings(state, smoke() ? grid_profile(7, 256, false) : grid_profile(127, 4096, false));
}

void BM_CrossingsCircleHoles(benchmark::State& state) {
  run_crossings(state, smoke() ? grid_profile(7, 256, true) : grid_profile(127, 4096, true));
}

void BM_CrossingsBudgetExhausted(benchmark::State& state) {
  const auto rings = pieces_of(Profile{serpentine(smoke() ? 200 : 2046), {}});
  std::uint64_t used = 0;
  for (auto _ : state) {
    profil::WorkBudget budget;
    // The result is not tested, so a check that ends in an error still counts as a timed
    // iteration.
    auto r = profil::check_crossings(rings, budget);
    used = 4'000'000 - budget.remaining;
    benchmark::DoNotOptimize(r);
  }
  state.counters["budget_used"] = double(used);
}

void BM_ProfilePropertiesPolygonHoles(benchmark::State& state) {
  const Profile p = smoke() ? grid_profile(7, 256, false) : grid_profile(127, 4096, false);
  for (auto _ : state) {
    auto r = profil::compute_profile_properties(p);
    if (!r) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(r);
  }
}

// Sizes are picked inside the functions, so the benchmark names are the same in smoke and full
// runs.
BENCHMARK(BM_CrossingsPolygon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossingsCubicRing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossingsPolygonHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossingsCircleHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossingsBudgetExhausted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfilePropertiesPolygonHoles)->Unit(benchmark::kMillisecond);

}  // namespace
