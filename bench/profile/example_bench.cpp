// The three example bodies of the window "Körper aus Profil" meshed and measured as its view does on every
// change: the solid from the example's drawings, its quantities, the mesh at the view's 2 mm chords with its
// volume, and the section at half height. The page's cache is dropped before each run so that nothing is
// kept.
#include <benchmark/benchmark.h>

#include "bench/profile/page.hpp"
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"

namespace {

using namespace ortval;

void BM_MeshAndMeasureExample(benchmark::State& state, std::size_t example) {
  const app::EditorState& s = ortval_bench::sample_house_state();
  auto page = profilbau::open_body_dialog(s, std::nullopt);
  if (!page) return state.SkipWithError(page.error().text.c_str());
  profilbau::ProfileBodyEditor& e = *page;
  profilbau::load_example_body(e, s.document, example);
  for (auto _ : state) {
    e.workpiece.reset();
    profilbau::update_workpiece(e);
    if (!e.workpiece || e.workpiece->error) {
      state.SkipWithError(e.workpiece ? e.workpiece->error->c_str() : "no body");
      break;
    }
    benchmark::ClobberMemory();
  }
  if (!e.workpiece || e.workpiece->error) return;
  const auto& w = *e.workpiece;
  state.counters["triangles"] = double(w.mesh.triangles.size());
  state.counters["volume_m3"] = w.quantities.volume;
  state.counters["mesh_m3"] = w.mesh_volume;
  state.counters["section_m2"] = w.quantities.section_area;
  state.counters["cut_m2"] = w.cut_area;
}
BENCHMARK_CAPTURE(BM_MeshAndMeasureExample, Terrasse_mit_Schacht, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeshAndMeasureExample, Sitzring, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeshAndMeasureExample, Geschwungener_Rand, 2)->Unit(benchmark::kMillisecond);

}  // namespace
