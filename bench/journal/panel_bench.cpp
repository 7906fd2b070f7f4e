// The journal window's history list over 10,000 steps in a 600 × 700 window, as the panel paints it (the
// visible rows only), beside painting every row of the list in the same window.
// ORTVAL_BENCH_SMOKE=1 keeps 500 steps.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "Plattform/gui/headless.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/verlauf/panel.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace {

using namespace ortval;
using namespace ortval::journal;

// Steps that each make one wall taller; the list is filled directly, past the undo limit, so that the
// panel has as many rows as the benchmark asks for.
const JournalHistory& history() {
  static const JournalHistory h = [] {
    JournalHistory out;
    const std::size_t steps = ortval_bench::smoke() ? 500 : 10000;
    Items items;
    for (std::uint32_t i = 0; i < 20; ++i)
      items.push_back(Item{.a = {double(i), 0},
                           .b = {double(i) + 0.9, 0},
                           .thick = 0.2,
                           .height = 2.5,
                           .id = i + 1,
                           .kind = gebaeude::Kind::wall});
    const projekt::Book model;
    ModelStamp stamp;
    for (std::size_t k = 0; k < steps; ++k) {
      Items after = items;
      after[k % after.size()].height += 0.01;
      out.undo.push_back(record_step(items, model, after, model, "Höhe ändern", stamp));
      items = std::move(after);
    }
    return out;
  }();
  return h;
}

template <class Paint>
void run_frames(benchmark::State& state, Paint paint) {
  plattform::gui::HeadlessGui gui(1440, 900);
  JournalPanelState panel;
  for (auto _ : state) {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 700));
    ImGui::Begin("Änderungsverlauf", nullptr, ImGuiWindowFlags_NoSavedSettings);
    paint(panel);
    ImGui::End();
    gui.end_frame();
  }
  state.counters["rows"] = double(history_row_count(history()));
}

void BM_JournalPanel(benchmark::State& state) {
  run_frames(state, [](JournalPanelState& panel) { verlauf::show_journal_history(panel, history()); });
}

void BM_JournalEveryRow(benchmark::State& state) {
  run_frames(state, [](JournalPanelState& panel) {
    verlauf::paint_history_rows(panel, history(), 0, history_row_count(history()));
  });
}

}  // namespace

BENCHMARK(BM_JournalPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalEveryRow)->Unit(benchmark::kMillisecond);
