// Cut and fill between two random 128-point terrains over the same 60 m × 40 m plot, the equal-volume
// formation level on one of them, and the reference: CGAL's constrained triangulation of both terrains'
// triangle edges, with the positive and negative parts of the height difference integrated per face.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <random>

#include "ortval-plan/src/modell/gelaende/erdarbeit/erdarbeit.hpp"

namespace {
using namespace ortval::gelaende;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, CGAL::Default, CGAL::Exact_predicates_tag>;

Terrain random_terrain(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  Terrain t;
  t.source = "Zufall";
  const double corners[4][2] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
  for (int k = 0; k < 4; ++k) {
    t.points.push_back({"R" + std::to_string(k), {corners[k][0], corners[k][1]}, 3 * u(rng)});
    t.limits.push_back(std::size_t(k));
  }
  while (t.points.size() < 128)
    t.points.push_back(
        {"I" + std::to_string(t.points.size()), {0.5 + 59 * u(rng), 0.5 + 39 * u(rng)}, 3 * u(rng)});
  return t;
}

struct Pair {
  Terrain before = random_terrain(1);
  Terrain after = random_terrain(2);
  std::vector<Triangle> before_triangles = *terrain_triangles(before);
  std::vector<Triangle> after_triangles = *terrain_triangles(after);
};

const Pair& pair() {
  static const Pair p;
  return p;
}

// The positive part of a linear function over a triangle with corner values d.
double positive_part(double area, double d0, double d1, double d2) {
  double d[3] = {d0, d1, d2};
  int positive = (d0 > 0) + (d1 > 0) + (d2 > 0);
  if (positive == 3) return area * (d0 + d1 + d2) / 3;
  if (positive == 0) return 0;
  if (positive == 1) {
    int k = d0 > 0 ? 0 : d1 > 0 ? 1 : 2;
    double a = d[k], b = d[(k + 1) % 3], c = d[(k + 2) % 3];
    return area * a * a * a / (3 * (a - b) * (a - c));
  }
  // Two above: the whole minus the negative part of the one below.
  int k = d0 <= 0 ? 0 : d1 <= 0 ? 1 : 2;
  double a = -d[k], b = -d[(k + 1) % 3], c = -d[(k + 2) % 3];
  return area * (d0 + d1 + d2) / 3 + area * a * a * a / (3 * (a - b) * (a - c));
}

std::pair<double, double> cgal_overlay(const Pair& p) {
  Cdt cdt;
  auto insert = [&](const Terrain& t, const std::vector<Triangle>& tris) {
    for (const auto& tri : tris)
      for (int k = 0; k < 3; ++k) {
        const auto& a = t.points[tri[k]].p;
        const auto& b = t.points[tri[(k + 1) % 3]].p;
        cdt.insert_constraint(K::Point_2(a.x, a.y), K::Point_2(b.x, b.y));
      }
  };
  insert(p.before, p.before_triangles);
  insert(p.after, p.after_triangles);
  double cut = 0, fill = 0;
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    const K::Triangle_2 tri = cdt.triangle(f);
    const auto c = CGAL::centroid(tri);
    if (c.x() < 0 || c.x() > 60 || c.y() < 0 || c.y() > 40) continue;
    double d[3];
    for (int k = 0; k < 3; ++k) {
      const auto& v = f->vertex(k)->point();
      // Heights from the triangle of each terrain that holds the face's centroid, so shared edges agree.
      auto plane = [&](const Terrain& t, const std::vector<Triangle>& tris) {
        for (const auto& tr : tris) {
          const auto& A = t.points[tr[0]];
          const auto& B = t.points[tr[1]];
          const auto& C = t.points[tr[2]];
          const double D = (B.p.x - A.p.x) * (C.p.y - A.p.y) - (B.p.y - A.p.y) * (C.p.x - A.p.x);
          const double wa = ((C.p.x - B.p.x) * (c.y() - B.p.y) - (C.p.y - B.p.y) * (c.x() - B.p.x)) / D;
          const double wb = ((A.p.x - C.p.x) * (c.y() - C.p.y) - (A.p.y - C.p.y) * (c.x() - C.p.x)) / D;
          if (wa < -1e-9 || wb < -1e-9 || 1 - wa - wb < -1e-9) continue;
          const double va = ((C.p.x - B.p.x) * (v.y() - B.p.y) - (C.p.y - B.p.y) * (v.x() - B.p.x)) / D;
          const double vb = ((A.p.x - C.p.x) * (v.y() - C.p.y) - (A.p.y - C.p.y) * (v.x() - C.p.x)) / D;
          return va * A.z + vb * B.z + (1 - va - vb) * C.z;
        }
        return 0.0;
      };
      d[k] = plane(p.after, p.after_triangles) - plane(p.before, p.before_triangles);
    }
    const double area = std::fabs(tri.area());
    fill += positive_part(area, d[0], d[1], d[2]);
    cut += positive_part(area, -d[0], -d[1], -d[2]);
  }
  return {cut, fill};
}

void BM_earthworks_two_terrains(benchmark::State& state) {
  const Pair& p = pair();
  for (auto _ : state) benchmark::DoNotOptimize(compute_site_earthworks(p.before, Target{p.after}));
  const auto r = compute_site_earthworks(p.before, Target{p.after});
  state.counters["cut"] = r->earthwork.totals.cut;
  state.counters["fill"] = r->earthwork.totals.fill;
  state.counters["pieces"] = double(r->earthwork.pieces.size());
}
BENCHMARK(BM_earthworks_two_terrains)->Unit(benchmark::kMillisecond);

// The overlay alone, from the two triangulations, as the CGAL reference starts from them too.
void BM_earthwork_overlay_only(benchmark::State& state) {
  const Pair& p = pair();
  const auto before = *triangulate_site_terrain(p.before);
  const auto after = *triangulate_site_terrain(p.after);
  for (auto _ : state) benchmark::DoNotOptimize(geometriekern::erdarbeit::compute_earthwork(before, after));
}
BENCHMARK(BM_earthwork_overlay_only)->Unit(benchmark::kMillisecond);

void BM_terrain_triangles_128_points(benchmark::State& state) {
  const Pair& p = pair();
  for (auto _ : state) benchmark::DoNotOptimize(terrain_triangles(p.before));
}
BENCHMARK(BM_terrain_triangles_128_points)->Unit(benchmark::kMillisecond);

void BM_formation_level_equal_volumes(benchmark::State& state) {
  const Pair& p = pair();
  for (auto _ : state)
    benchmark::DoNotOptimize(solve_formation_level(p.before, Grade{30, 20, 0, 1.5, -2}, true));
}
BENCHMARK(BM_formation_level_equal_volumes)->Unit(benchmark::kMillisecond);

void BM_cgal_overlay_two_terrains(benchmark::State& state) {
  const Pair& p = pair();
  for (auto _ : state) benchmark::DoNotOptimize(cgal_overlay(p));
  const auto [cut, fill] = cgal_overlay(p);
  state.counters["cut"] = cut;
  state.counters["fill"] = fill;
}
BENCHMARK(BM_cgal_overlay_two_terrains)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
