// The operations the performance and campus runs time, measured here by the benchmark library so that the
// runs' own figures can be set beside them: the office park build of each named size (the largest must
// stay under 2 s), and on the 10,000-object drawing sample the project decode, snap and pick at one point,
// one painted plan pass, the plan panned and tessellated as the performance run paints it, one move through
// the commit path with its undo, and the IFC4 export with its own check.
// ORTVAL_BENCH_SMOKE=1 builds only the small park and uses the 1,000-object sample.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>

#include "Plattform/gui/headless.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/kern/snap.hpp"
#include "ortval-plan/src/programm/messung/campus/campus.hpp"
#include "ortval-plan/src/programm/messung/leistung/leistung.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {

using namespace ortval;

void BM_OfficeParkBuild(benchmark::State& state, const char* name) {
  auto size = bueropark::parse_park_size(name);
  for (auto _ : state) {
    auto park = bueropark::build_office_park_model(*size);
    if (!park) state.SkipWithError(park.error().text.c_str());
    benchmark::DoNotOptimize(park);
  }
}

const kontrolle::DrawingSample& sample() {
  static const kontrolle::DrawingSample s =
      *kontrolle::build_drawing_sample(ortval_bench::smoke() ? 1000 : 10000);
  return s;
}

void BM_SampleDecode(benchmark::State& state) {
  const auto bytes = dateien::encode_project_file(sample().working, sample().model);
  for (auto _ : state) benchmark::DoNotOptimize(modellkern::abbild::load_project_model(*bytes));
  state.counters["bytes"] = double(bytes->size());
}

void BM_SampleSnapAndPick(benchmark::State& state) {
  double x = 1.04;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kern::find_snap_point(sample().working, x, 3.02, 0.12, 0.1, false, 0));
    benchmark::DoNotOptimize(kern::pick_item(sample().working, x, 3.02, 0.12));
    x = x > 90 ? 1.04 : x + 1;
  }
}

void BM_SamplePlanPass(benchmark::State& state) {
  plattform::gui::HeadlessGui gui(1440, 900);
  auto editor = studio::new_editor_state(gui.context());
  studio::ShellState window;
  studio::ProjectWindows project;
  app::install_project(*editor, sample().working, gebaeude::clone_model(sample().model), "Zeichenprobe");
  const bueropark::OfficeParkSize size{24, 1, 1};
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(kontrolle::run_plan_frame(gui,
                                                       *editor,
                                                       {&window, &project},
                                                       sample().working,
                                                       sample().model,
                                                       size,
                                                       k++ % 30,
                                                       kontrolle::PlanFrameMode::detail));
}

// The performance run's third step: the whole drawing painted one point further right each frame.
void BM_SamplePanAndTessellate(benchmark::State& state) {
  plattform::gui::HeadlessGui gui(1440, 900);
  int f = 0;
  for (auto _ : state) {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1440, 900));
    ImGui::Begin("Zeichenfeld", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    plan::paint_plan_image(ImGui::GetWindowDrawList(),
                           sample().working,
                           &sample().model,
                           float(f++ % 30 + 12),
                           9,
                           7,
                           std::nullopt,
                           {},
                           std::nullopt);
    ImGui::End();
    gui.end_frame();
  }
}

void BM_SampleIfc4(benchmark::State& state) {
  for (auto _ : state) {
    auto checked = ausgabe_export::export_checked_ifc4(sample().working, sample().model, sample().model.meta);
    if (!checked) {
      state.SkipWithError(checked.error().text.c_str());
      break;
    }
    benchmark::DoNotOptimize(checked);
  }
}

void BM_SampleMoveAndUndo(benchmark::State& state) {
  plattform::gui::HeadlessGui gui(1440, 900);
  auto editor = studio::new_editor_state(gui.context());
  app::install_project(*editor, sample().working, gebaeude::clone_model(sample().model), "Zeichenprobe");
  for (auto _ : state) {
    auto moved = kern::apply_item_ops(editor->document.items, {kern::MoveOp{6, 0.1, 0}});
    if (!moved || !app::apply_checked_change(*editor, std::move(*moved))) {
      state.SkipWithError("Änderung abgewiesen");
      break;
    }
    journal::undo_redo_command(*editor, app::WindowCalls{}, false);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_OfficeParkBuild, klein, "klein")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OfficeParkBuild, gross, "gross")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OfficeParkBuild, komplex, "komplex")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SampleDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleSnapAndPick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SamplePlanPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplePanAndTessellate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleMoveAndUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleIfc4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (ortval_bench::smoke()) benchmark::SetBenchmarkFilter("-komplex|gross");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
