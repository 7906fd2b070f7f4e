// One frame of the study window at 1440 × 900 points on the calculated sample house's heat-bridge page: the
// UI pass alone, and the software window's painting of that frame on the processor.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "Plattform/gui/headless.hpp"
#include "ortval-study/src/entry/calculation.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/src/ui_frame/frame.hpp"
#include "ortval-study/src/ui_probe/renderer.hpp"
#include "ortval-study/src/ui_style/style.hpp"

namespace {

using namespace studie;

struct Window {
  plattform::gui::HeadlessGui gui{1440, 900};
  study::StudyState state;
  Window() {
    records::Study s = study::new_study_from_project(model::load_sample_study());
    (void)entry::calculate_all_cases(s);
    state = study::new_study_state(std::move(s), std::nullopt);
    state.page = study::StudyPage::bridge;
    ui::apply_study_theme(gui.context());
    for (int i = 0; i < 3; ++i) frame();  // settle the layout
  }
  void frame() {
    gui.begin_frame();
    ui::show_study_frame(state, gui.context());
    gui.end_frame();
  }
};

Window& window() {
  static Window w;
  return w;
}

void BM_StudyUiPass(benchmark::State& state) {
  Window& w = window();
  for (auto _ : state) w.frame();
}

void BM_SoftwareRasterFrame(benchmark::State& state) {
  Window& w = window();
  w.frame();
  ui::probe::TextureStore textures;
  ui::probe::update_font_texture(textures, *ImGui::GetIO().Fonts);
  const ImDrawData& data = *ImGui::GetDrawData();
  for (auto _ : state) benchmark::DoNotOptimize(ui::probe::render_frame_pixels(textures, data, 1440, 900));
}

}  // namespace

BENCHMARK(BM_StudyUiPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareRasterFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
