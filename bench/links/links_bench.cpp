// evaluate_body_link with one tool on 1, 4 and 16 targets: a 32-edge oblique shaft through slabs and a
// 254-edge round column through slabs; beside CGAL's corefinement of the same prism meshes, target by
// target, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#ifdef ORTVAL_BENCH_CGAL
#include "Geometriekern/tests/verschneiden/cgal_prism.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#endif

namespace {

using namespace ortval;
using geometriekern::Extrude;
using geometriekern::Line;

geometriekern::Path polygon(double cx, double cy, double r, int n) {
  geometriekern::Path p{{cx + r, cy}, {}};
  for (int k = 1; k <= n; ++k) {
    const double a = 2 * M_PI * k / n;
    p.edges.push_back(
        Line{k == n ? p.start : geometriekern::Point{cx + r * std::cos(a), cy + r * std::sin(a)}});
  }
  return p;
}

// Targets: 4 × 4 m slabs 0.25 m thick stacked 3 m apart; the tool rises through all of them.
struct Scene {
  projekt::Book model;
  profil::Link link;
};

Scene scene(int targets, int tool_edges) {
  Scene s;
  for (int k = 0; k < targets; ++k) {
    const std::string key = "t-" + std::to_string(k);
    profil::Drawing d{.title = "Decke", .floor = "0"};
    d.shape.outside = {{0, 0}, {Line{{4, 0}}, Line{{4, 4}}, Line{{0, 4}}, Line{{0, 0}}}};
    s.model.sketches["s" + key] = d;
    s.model.solids[key] = profil::Body{
        .name = "Decke " + std::to_string(k), .sketch = "s" + key, .form = {3.0 * k, Extrude{0.25, {}}}};
    s.link.targets.push_back(key);
  }
  profil::Drawing tool{.title = "Werkzeug", .floor = "0"};
  tool.shape.outside = polygon(2, 2, tool_edges == 32 ? 0.6 : 1.2, tool_edges);
  s.model.sketches["s-wzg"] = tool;
  const double rise = 3.0 * targets + 1;
  s.model.solids["wzg"] = profil::Body{.name = "Schacht",
                                       .sketch = "s-wzg",
                                       .form = {-0.5, Extrude{rise, {tool_edges == 32 ? 0.4 : 0.0, 0.1}}}};
  s.link.name = "Durchbruch";
  s.link.tool = "wzg";
  return s;
}

void BM_EvaluateBodyLink(benchmark::State& state) {
  const Scene s = scene(int(state.range(0)), int(state.range(1)));
  std::size_t faces = 0;
  for (auto _ : state) {
    auto r = profilbau::evaluate_body_link(s.link, s.model);
    if (!r) {
      state.SkipWithError(r.error().text.c_str());
      return;
    }
    faces = 0;
    for (const auto& t : r->targets) faces += t.solid.faces.size();
    benchmark::DoNotOptimize(r->targets.back().volume_after);
  }
  state.counters["facets"] = double(faces);
}
BENCHMARK(BM_EvaluateBodyLink)
    ->ArgsProduct({{1, 4, 16}, {32, 254}})
    ->ArgNames({"targets", "edges"})
    ->Unit(benchmark::kMillisecond);

#ifdef ORTVAL_BENCH_CGAL
cgal_oracle::Mesh cgal_mesh(const geometriekern::Path& ring_path, double base, const Extrude& ex) {
  std::vector<cgal_oracle::PlanPoint> ring;
  geometriekern::Point p = ring_path.start;
  for (const auto& e : ring_path.edges) {
    ring.push_back({p.x, p.y});
    p = geometriekern::edge_end(e);
  }
  return cgal_oracle::prism_mesh(ring, base, ex.height, ex.offset.x, ex.offset.y);
}

// What the kernel's link evaluation does with the Booleans: the corefinement of each target with the tool
// into a fresh mesh, the operand copies made inside the timed loop since corefinement changes its inputs, as
// in the geometry benchmark. The oracle's checks (closedness, exact volume, components) are left out.
void BM_CgalLink(benchmark::State& state) {
  if (ortval_bench::smoke() && state.range(0) * state.range(1) > 4 * 32) {
    state.SkipWithError("smoke run: small sizes only");
    return;
  }
  const Scene s = scene(int(state.range(0)), int(state.range(1)));
  const auto& tool = s.model.solids.at("wzg");
  const auto tool_mesh = cgal_mesh(
      s.model.sketches.at("s-wzg").shape.outside, tool.form.base, std::get<Extrude>(tool.form.motion));
  std::vector<cgal_oracle::Mesh> targets;
  for (const auto& key : s.link.targets) {
    const auto& b = s.model.solids.at(key);
    targets.push_back(cgal_mesh(
        s.model.sketches.at(b.sketch).shape.outside, b.form.base, std::get<Extrude>(b.form.motion)));
  }
  for (auto _ : state) {
    for (const auto& t : targets) {
      cgal_oracle::Mesh out;
      if (!cgal_oracle::corefine(t, tool_mesh, 0, out)) {
        state.SkipWithError("corefinement failed");
        return;
      }
      benchmark::DoNotOptimize(out);
    }
  }
}
BENCHMARK(BM_CgalLink)
    ->ArgsProduct({{1, 4, 16}, {32, 254}})
    ->ArgNames({"targets", "edges"})
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
