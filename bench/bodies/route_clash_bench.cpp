// 10,000 straight route pieces against 200 slab bodies (ORTVAL_BENCH_SMOKE=1: 200 against 40) (8 × 8 m, a 1 ×
// 1 m cut-out each, 20 × 10 grid): the tube test at clearance 0, beside CGAL's do_intersect of each centre
// line with the triangles of the same bodies' closed meshes, once triangle by triangle and once behind box
// tests on bounds computed beforehand. Both sides prepare their bodies outside the timing: ours is the clash
// scene of the services check, which works out each body's reach and a grid over them once.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/netze/koordination/clash.hpp"
#ifdef ORTVAL_BENCH_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>
#endif

namespace {
using namespace ortval;

const std::vector<baukoerper::Body>& bodies() {
  static const auto all = [] {
    std::vector<baukoerper::Body> out;
    const int rows = ortval_bench::smoke() ? 2 : 10;
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < 20; ++i) {
        baukoerper::Body b;
        b.id = "K-" + std::to_string(out.size());
        b.kind = baukoerper::BodyKind::slab;
        b.z = 3.0 * (1 + (i + j) % 3);
        b.depth = 0.24;
        const double x = 10.0 * i, y = 10.0 * j;
        b.ring = {{x, y}, {x + 8, y}, {x + 8, y + 8}, {x, y + 8}};
        b.cuts = {{"A", {x + 3, y + 3}, {x + 4, y + 4}}};
        out.push_back(std::move(b));
      }
    return out;
  }();
  return all;
}

// Pieces of 2 to 12 m at heights 2 to 10 m, a tenth of them risers.
const std::vector<gebaeude::RouteSegment>& segments() {
  static const auto all = [] {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> px(0, 200), py(0, 100), len(2, 12), ang(0, 6.283185307), z(2, 10);
    std::vector<gebaeude::RouteSegment> out;
    const int count = ortval_bench::smoke() ? 200 : 10000;
    for (int k = 0; k < count; ++k) {
      gebaeude::RouteSegment s;
      s.a = {px(rng), py(rng)};
      s.z_a = z(rng);
      if (k % 10 == 0) {
        s.b = s.a;
        s.z_b = s.z_a + len(rng) / 4;
      } else {
        double l = len(rng), a = ang(rng);
        s.b = {s.a.x + l * std::cos(a), s.a.y + l * std::sin(a)};
        s.z_b = s.z_a + (z(rng) - 6) / 10;
      }
      out.push_back(s);
    }
    return out;
  }();
  return all;
}

// The clash scene of the services check, as it runs: bodies prepared once, every segment's findings.
void BM_RouteBodyClash(benchmark::State& state) {
  projekt::Book model;
  model.volumes.bodies = bodies();
  const netze::Network network;
  const gebaeude::Items working;
  netze::RouteSpec spec;
  spec.width_mm = spec.height_mm = 100;
  const netze::ClashScene scene(spec, network, working, model);
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const auto& s : segments()) hits += scene.detect(s).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = double(hits);
  state.counters["pairs"] = double(segments().size() * bodies().size());
}
BENCHMARK(BM_RouteBodyClash)->Unit(benchmark::kMillisecond);

#ifdef ORTVAL_BENCH_CGAL
using K = CGAL::Exact_predicates_inexact_constructions_kernel;

void BM_CgalSegmentMesh(benchmark::State& state) {
  const bool boxed = state.range(0) != 0;
  struct Mesh {
    std::vector<K::Triangle_3> triangles;
    CGAL::Bbox_3 box;
  };
  std::vector<Mesh> meshes;
  for (const auto& b : bodies()) {
    Mesh m;
    for (const auto& t : baukoerper::body_triangles(b, b.z)) {
      auto p = [](const auto& c) { return K::Point_3(c.x, c.y, c.z); };
      m.triangles.emplace_back(p(t.corners[0]), p(t.corners[1]), p(t.corners[2]));
      m.box += m.triangles.back().bbox();
    }
    meshes.push_back(std::move(m));
  }
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const auto& s : segments()) {
      K::Segment_3 seg(K::Point_3(s.a.x, s.a.y, s.z_a), K::Point_3(s.b.x, s.b.y, s.z_b));
      const CGAL::Bbox_3 sb = seg.bbox();
      for (const auto& m : meshes) {
        if (boxed && !CGAL::do_overlap(sb, m.box)) continue;
        for (const auto& t : m.triangles)
          if (CGAL::do_intersect(seg, t)) {
            ++hits;
            break;
          }
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_CgalSegmentMesh)->ArgName("boxed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
BENCHMARK_MAIN();
