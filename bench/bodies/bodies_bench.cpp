// A slab body on a 250-corner outline with 50 cut-outs: its plan triangles and its 3D mesh, and CGAL's
// constrained Delaunay triangulation with domain marking of the same outline and rectangles.
#include <benchmark/benchmark.h>

#include <cmath>

#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#ifdef ORTVAL_BENCH_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <list>
#include <set>
#endif

namespace {
using namespace ortval::baukoerper;

// A wavy ring of radius about 60 m and a 10 × 5 grid of 1.2 × 0.8 m cut-outs well inside it.
const Body& large_body() {
  static const Body body = [] {
    Body b;
    b.id = "K-bench";
    b.label = "Platte";
    b.kind = BodyKind::slab;
    b.depth = 0.24;
    for (int i = 0; i < 250; ++i) {
      // Seven waves run round the ring and the radius stays between 56 and 64 m. The first corner,
      // (60, 0), is not repeated at the end, so the closing edge is implied.
      const double a = 2 * M_PI * i / 250, r = 60 + 4 * std::sin(7 * a);
      b.ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 10; ++i) {
        // The grid spans x from −30 to 25.2 and y from −20 to 12.8. Its farthest corner, (−30,
        // −20), is about 36 m from the centre, well short of the ring's smallest radius of 56 m.
        const double x = -30 + 6 * i, y = -20 + 8 * j;
        b.cuts.push_back(Cut{"C-" + std::to_string(j * 10 + i), {x, y}, {x + 1.2, y + 0.8}});
      }
    return b;
  }();
  return body;
}

void BM_BodyPlanTriangles(benchmark::State& state) {
  const Body& b = large_body();
  for (auto _ : state) benchmark::DoNotOptimize(body_plan_triangles(b));
}
BENCHMARK(BM_BodyPlanTriangles);

void BM_BodyMesh(benchmark::State& state) {
  const Body& b = large_body();
  for (auto _ : state) benchmark::DoNotOptimize(body_triangles(b, 0.0));
}
BENCHMARK(BM_BodyMesh);

#ifdef ORTVAL_BENCH_CGAL
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, CGAL::Triangulation_face_base_with_info_2<bool, K>>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

// Faces at odd nesting depth across constrained edges lie in the domain (outline less the holes).
void mark_domain(CDT& cdt) {
  // The triangulation does not set info() itself. Infinite faces are included because the walk
  // below starts in one and passes through them.
  for (auto f : cdt.all_face_handles()) f->info() = false;
  std::list<std::pair<CDT::Face_handle, int>> border{{cdt.infinite_face(), 0}};
  std::set<CDT::Face_handle> seen;
  // Each entry of border is a seed for one region and its depth. The inner loop floods that region
  // up to its constrained edges and queues the faces beyond them one level deeper.
  while (!border.empty()) {
    auto [start, depth] = border.front();
    border.pop_front();
    // A region can be queued once for each constrained edge around it, up to four times for a
    // rectangular hole; the later seeds are dropped here.
    if (seen.count(start)) continue;
    std::list<CDT::Face_handle> queue{start};
    while (!queue.empty()) {
      auto f = queue.front();
      queue.pop_front();
      if (!seen.insert(f).second) continue;
      // Outside the outline the depth is 0, in the slab 1 and in a cut-out 2, so just the slab's
      // faces become true.
      f->info() = depth % 2 == 1;
      for (int i = 0; i < 3; ++i) {
        auto n = f->neighbor(i);
        if (seen.count(n)) continue;
        // CGAL names an edge by a face and the index of the opposite vertex, so {f, i} is the very
        // edge shared with neighbor(i).
        if (cdt.is_constrained({f, i}))
          border.emplace_back(n, depth + 1);
        else
          queue.push_back(n);
      }
    }
  }
}

void BM_CgalConstrainedDelaunay(benchmark::State& state) {
  const Body& b = large_body();
  for (auto _ : state) {
    // A fresh triangulation in each pass puts point conversion, insertion, marking and teardown
    // into the timing.
    CDT cdt;
    std::vector<K::Point_2> ring;
    for (const auto& p : b.ring) ring.emplace_back(p.x, p.y);
    // The last argument closes the polyline from the last point back to the first, as the ring
    // leaves that edge out.
    cdt.insert_constraint(ring.begin(), ring.end(), true);
    for (const Cut& c : b.cuts) {
      const K::Point_2 r[] = {{c.lo.x, c.lo.y}, {c.hi.x, c.lo.y}, {c.hi.x, c.hi.y}, {c.lo.x, c.hi.y}};
      cdt.insert_constraint(std::begin(r), std::end(r), true);
    }
    mark_domain(cdt);
    std::size_t inside = 0;
    // The flag adds 0 or 1. With 450 corners and 50 holes the slab has 450 + 2 · 50 − 2 = 548
    // triangles.
    for (auto f : cdt.finite_face_handles()) inside += f->info();
    benchmark::DoNotOptimize(inside);
  }
}
BENCHMARK(BM_CgalConstrainedDelaunay);
#endif

}  // namespace

BENCHMARK_MAIN();
