// One headless editor frame with the sample house and with a storey of 20,000 items, and the sample
// house's frame with the frame pieces beside it: the workspace rail, the change journal card with a full
// undo list, the message toast and a list piece of 1,000 rows. The frame phase timer's own bookings are
// reported as counters (milliseconds per frame), the pieces' own time as pieces_ms.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Plattform/gui/headless.hpp"
#include "bench/support/large_storey.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/rows.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/zeitmessung/phase_timer.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace {

using namespace ortval;

// The pieces in a window of their own beside the editor frame; what they report is dropped.
struct FramePieces {
  journal::JournalPanelState card;
  journal::JournalHistory history;
  std::vector<std::optional<std::string>> values;
  FramePieces() {
    for (std::uint64_t i = 0; i < 100; ++i) {
      journal::JournalStep step;
      step.title = "Wand verschieben";
      step.states = {i + 1, i + 2};
      history.undo.push_back(std::move(step));
    }
    for (int i = 0; i < 1000; ++i) values.emplace_back(std::to_string(240 + i % 60) + " mm");
  }
  void draw() {
    bool close = false;
    ImGui::SetNextWindowPos(ImVec2(1000, 40));
    ImGui::SetNextWindowSize(ImVec2(420, 820));
    ImGui::Begin("Rahmenstücke", nullptr, ImGuiWindowFlags_NoSavedSettings);
    rahmen::workspace_rail(true, "entwurf", false, 360, [](const rahmen::RailEntry&) {}, {});
    rahmen::journal_header_state(101);
    rahmen::show_journal_list(card, history, 150);
    rahmen::toast_body("Wand 07 verschoben.", 1440, close);
    rahmen::scroll_area({rahmen::scroll_id("Folgen"), 200, 0, 0}, [&] {
      for (std::size_t i = 0; i < values.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        rahmen::consequence_value_row("Wanddicke", values[i], values[(i + 1) % values.size()], 380, true);
        ImGui::PopID();
      }
    });
    ImGui::End();
  }
};

void run_frames(benchmark::State& bench, bool large, bool pieces = false) {
  plattform::gui::HeadlessGui gui(1440, 900);
  auto s = studio::new_editor_state(gui.context());
  if (large) {
    s->document.items = ortval_bench::large_storey();
  } else if (auto house = wohnhaus::build_sample_house()) {
    app::install_project(*s, std::move(house->working), std::move(house->model), "Wohnhaus mit Anbau");
  }
  std::optional<FramePieces> extra;
  if (pieces) extra.emplace();
  // The frame's own shell parts: no windows of a module above.
  studio::ShellState shell_window;
  studio::ProjectWindows shell_project;
  std::size_t frames = 0;
  std::chrono::duration<double, std::milli> pieces_time{};
  for (auto _ : bench) {
    zeitmessung::start_frame_phase();
    gui.begin_frame();
    studio::run_editor_frame(*s, {&shell_window, &shell_project}, app::WindowCalls{});
    if (extra) {
      const auto start = std::chrono::steady_clock::now();
      extra->draw();
      pieces_time += std::chrono::steady_clock::now() - start;
    }
    gui.end_frame();
    zeitmessung::end_frame_phase("Dialoge");
    zeitmessung::stop_frame_phase();
    ++frames;
  }
  auto phases = zeitmessung::take_frame_phases();
  if (const auto* o = phases.get<grundlage::json::Object>())
    for (const auto& [name, list] : *o) {
      double sum = 0;
      for (const auto& v : *list.get<grundlage::json::Array>()) sum += *v.get<double>();
      bench.counters[name + "_ms"] = frames ? sum / double(frames) : 0;
    }
  if (extra) bench.counters["pieces_ms"] = frames ? pieces_time.count() / double(frames) : 0;
}

void BM_EditorFrame_SampleHouse(benchmark::State& s) {
  run_frames(s, false);
}
void BM_EditorFrame_20000Items(benchmark::State& s) {
  run_frames(s, true);
}
void BM_EditorFrame_SampleHouseWithFramePieces(benchmark::State& s) {
  run_frames(s, false, true);
}
BENCHMARK(BM_EditorFrame_SampleHouse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame_20000Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame_SampleHouseWithFramePieces)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
