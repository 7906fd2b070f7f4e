// The 3D scenes: the building scene of 25 storeys × 20,000 items, and the pick of the measuring window's
// parallel view on a 20,000-item storey beside CGAL's AABB tree over the same faces (tree built, first hit
// of the viewing ray).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/model/big_house.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"
#include "ortval-plan/src/modell/raum/wall_box.hpp"
#ifdef ORTVAL_BENCH_CGAL
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#endif

namespace {

using namespace ortval;
using ortval_bench::house;

void BM_building_scene_25(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(raum::build_model_scene(
        house().working, house().model, raum::SceneOptions{}, raum::storey_scene_content));
}
BENCHMARK(BM_building_scene_25)->Unit(benchmark::kMillisecond);

// One storey, no house: the measuring window's boxes, seen from above at an angle, picked at the centre.
struct PickScene {
  projekt::Book model;
  gebaeude::Items items;
  raum::SceneSource scene;
  raum::OrthoView camera;
};

const PickScene& pick_scene() {
  static const PickScene p = [] {
    PickScene out;
    std::uint32_t id = 1;
    out.items = ortval_bench::storey_items(id, ortval_bench::per_storey());
    out.scene = raum::build_wall_box_scene(out.items, out.model, false, 0, 0, false);
    out.camera = raum::fit_view_bounds(out.scene, -0.65f, 0.69f, 1440, 900);
    return out;
  }();
  return p;
}

void BM_pick_in_parallel_view_20000(benchmark::State& state) {
  const PickScene& p = pick_scene();
  const raum::PickStoreys storeys{p.items, 0, false};
  if (!raum::pick_in_parallel_view(p.model, storeys, p.scene, p.camera, 720, 450, {}))
    state.SkipWithError("nothing under the centre");
  for (auto _ : state)
    benchmark::DoNotOptimize(raum::pick_in_parallel_view(p.model, storeys, p.scene, p.camera, 720, 450, {}));
}
BENCHMARK(BM_pick_in_parallel_view_20000)->Unit(benchmark::kMillisecond);

#ifdef ORTVAL_BENCH_CGAL
using K = CGAL::Simple_cartesian<double>;
using Triangles = std::vector<K::Triangle_3>;
using Tree =
    CGAL::AABB_tree<CGAL::AABB_traits<K, CGAL::AABB_triangle_primitive<K, Triangles::const_iterator>>>;

// Each block as its twelve triangles, the panes and faces as they are.
Triangles scene_triangles(const raum::SceneSource& s) {
  Triangles out;
  auto P = [](raum::Vec3 v) { return K::Point_3(v.x, v.y, v.z); };
  auto quad = [&](raum::Vec3 a, raum::Vec3 b, raum::Vec3 c, raum::Vec3 d) {
    out.emplace_back(P(a), P(b), P(c));
    out.emplace_back(P(a), P(c), P(d));
  };
  for (const auto& b : s.blocks) {
    std::array<raum::Vec3, 4> lo = b.corners, hi = b.corners;
    for (auto& c : hi) c.z = b.top;
    quad(lo[0], lo[1], lo[2], lo[3]);
    quad(hi[0], hi[1], hi[2], hi[3]);
    for (std::size_t i = 0; i < 4; ++i) quad(lo[i], lo[(i + 1) % 4], hi[(i + 1) % 4], hi[i]);
  }
  for (const auto& p : s.panes) quad(p.corners[0], p.corners[1], p.corners[2], p.corners[3]);
  for (const auto& t : s.triangles) out.emplace_back(P(t.a), P(t.b), P(t.c));
  return out;
}

void BM_cgal_aabb_tree_first_hit_20000(benchmark::State& state) {
  const PickScene& p = pick_scene();
  const Triangles triangles = scene_triangles(p.scene);
  const raum::OrthoView& c = p.camera;
  // The viewing ray through the picture centre, from far in front of the scene.
  auto along = [](raum::Vec3 v, double k) { return K::Vector_3(v.x * k, v.y * k, v.z * k); };
  const K::Point_3 eye = CGAL::ORIGIN + along(c.right, (720 - c.cx) / c.scale) +
                         along(c.down, (450 - c.cy) / c.scale) + along(c.depth, 1e5);
  const K::Ray_3 ray(eye, along(c.depth, -1));
  if (!Tree(triangles.begin(), triangles.end()).first_intersection(ray)) state.SkipWithError("no hit");
  for (auto _ : state) {
    Tree tree(triangles.begin(), triangles.end());
    benchmark::DoNotOptimize(tree.first_intersection(ray));
  }
}
BENCHMARK(BM_cgal_aabb_tree_first_hit_20000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
