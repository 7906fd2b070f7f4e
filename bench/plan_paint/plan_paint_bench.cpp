// The plan field of the editor benchmarks' 20,000-item storey painted into a window's draw list inside a
// headless frame: fitted to the field (every wall visible, full forms), at the default view (most walls
// culled), and at 8 points per metre (the lite forms). The manual time is the painting alone.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>

#include "Plattform/gui/headless.hpp"
#include "bench/support/large_storey.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {

using namespace ortval;

enum class View { fitted, default_view, lite };

void paint_field(benchmark::State& bench, View view) {
  plattform::gui::HeadlessGui gui(1440, 900);
  app::EditorState s;
  s.document.items = ortval_bench::large_storey(ortval_bench::smoke() ? 2000 : 20000);
  const app::Rect field{0, 44, 1440, 900};
  plan::FieldPaint f;
  f.field = field;
  f.grid_step = 0.1;
  double cx = 6, cy = 4;
  f.zoom = 64;
  if (view == View::fitted) {
    // The fit of the editor: the drawing's box at 85 % of the field.
    cx = 49.975, cy = 24.75;
    f.zoom = float(std::min(1440 / 99.95, 856 / 49.5) * 0.85);
  } else if (view == View::lite) {
    cx = 49.975, cy = 24.75;
    f.zoom = 8;
  }
  f.origin_x = float((field.min_x + field.max_x) / 2 - cx * f.zoom);
  f.origin_y = float((field.min_y + field.max_y) / 2 - cy * f.zoom);
  std::size_t vertices = 0;
  for (auto _ : bench) {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1440, 900));
    ImGui::Begin("##grundriss", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    auto start = std::chrono::steady_clock::now();
    plan::paint_plan_field(painter, s, f);
    auto stop = std::chrono::steady_clock::now();
    vertices = std::size_t(painter->VtxBuffer.Size);
    ImGui::End();
    gui.end_frame();
    bench.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  bench.counters["vertices"] = double(vertices);
}

void BM_PaintPlanField_20000Items_Fitted(benchmark::State& s) {
  paint_field(s, View::fitted);
}
void BM_PaintPlanField_20000Items_DefaultView(benchmark::State& s) {
  paint_field(s, View::default_view);
}
void BM_PaintPlanField_20000Items_Lite(benchmark::State& s) {
  paint_field(s, View::lite);
}
BENCHMARK(BM_PaintPlanField_20000Items_Fitted)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPlanField_20000Items_DefaultView)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPlanField_20000Items_Lite)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
