// The detail drawing pane's share of a UI frame: the junction drawn from the shown build-up, its hit
// boxes and marks against the model's build-up, and every item painted into the draw list.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/drawing_pane.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"

namespace {
using namespace ortval;

void run_pane(benchmark::State& bench, std::uint8_t junction) {
  plattform::gui::HeadlessGui gui(1440, 900);
  const projekt::Book book;
  detail::Basis target;
  target.id = target.wall = 3;
  target.thickness = 360;
  target.sill = 900;
  target.wall_height = 2750;
  target.width = 1510;
  target.height = 1385;
  target.length = 6000;
  detail_ui::DetailWork work;
  work.junction = junction;
  detail::Spec shown = detail::lookup_detail_record(book, target);
  shown.insulation += 20;  // one changed dimension, marked as the editor shows it
  detail_ui::store_hand_edit(work, book, target, shown);
  for (auto _ : bench) {
    gui.begin_frame();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({1000, 860});
    ImGui::Begin("Detail", nullptr, ImGuiWindowFlags_NoDecoration);
    detail::show_detail_drawing_pane(work, book, target, shown);
    ImGui::End();
    gui.end_frame();
  }
}

void BM_DetailPane_Sill(benchmark::State& s) {
  run_pane(s, 0);
}
void BM_DetailPane_WallBase(benchmark::State& s) {
  run_pane(s, 3);
}
BENCHMARK(BM_DetailPane_Sill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailPane_WallBase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
