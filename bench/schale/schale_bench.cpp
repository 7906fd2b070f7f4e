// The shell's per-frame work on a storey of 20,000 items (the unapplied-work check, the "Modell" label,
// the active workspace and the navigation width) beside the plain editor frame, and "Befehl suchen" per
// keystroke beside a plain lower-cased substring scan of the same texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Grundlage/text/plain_text.hpp"
#include "Plattform/gui/headless.hpp"
#include "bench/support/large_storey.hpp"
#include "ortval-plan/src/daten/einstieg/katalog.hpp"
#include "ortval-plan/src/fenster/studio/arbeitsbereiche.hpp"
#include "ortval-plan/src/fenster/studio/befehlssuche.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/modellmenue.hpp"
#include "ortval-plan/src/fenster/studio/offene_arbeit.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {

using namespace ortval;

void BM_EditorFrame_20000Items(benchmark::State& bench) {
  plattform::gui::HeadlessGui gui(1440, 900);
  studio::Shell shell;  // ended before the context it draws on
  auto s = studio::new_editor_state(gui.context());
  s->document.items = ortval_bench::large_storey();
  for (auto _ : bench) {
    gui.begin_frame();
    studio::run_editor_frame(*s, shell.parts(), shell.calls);
    gui.end_frame();
  }
}

void BM_ShellWork_20000Items(benchmark::State& bench) {
  plattform::gui::HeadlessGui gui(1440, 900);
  studio::Shell shell;  // ended before the context it draws on
  auto s = studio::new_editor_state(gui.context());
  s->document.items = ortval_bench::large_storey();
  studio::start_earthworks_order(*s, shell.project->held);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(studio::has_open_drafts(*s, shell.parts()));
    benchmark::DoNotOptimize(studio::model_menu_label(*s, shell.parts()));
    benchmark::DoNotOptimize(studio::active_workspace(*s, shell.parts()));
    benchmark::DoNotOptimize(studio::navigation_width(0, 1440, studio::full_width_mode(*s)));
  }
}

const char* const typed[] = {"m", "ma", "maß", "maßb", "maßbi", "maßbin", "maßbind"};

void BM_CommandSearch_PerKeystroke(benchmark::State& bench) {
  std::size_t i = 0;
  for (auto _ : bench) benchmark::DoNotOptimize(einstieg::search_commands(typed[i++ % std::size(typed)]));
}

void BM_CommandAndElementSearch_PerKeystroke(benchmark::State& bench) {
  plattform::gui::HeadlessGui gui(1440, 900);
  auto s = studio::new_editor_state(gui.context());
  s->document.items = ortval_bench::large_storey();
  std::size_t i = 0;
  for (auto _ : bench) {
    const char* text = typed[i++ % std::size(typed)];
    benchmark::DoNotOptimize(einstieg::search_commands(text));
    benchmark::DoNotOptimize(studio::search_components(s->document, text));
  }
}

void BM_PlainScan_PerKeystroke(benchmark::State& bench) {
  std::vector<std::string> texts;
  for (const auto& e : einstieg::command_catalogue())
    texts.push_back(std::string(e.title) + '\n' + std::string(e.key_hint) + '\n' +
                    std::string(e.description));
  for (const auto& item : ortval_bench::large_storey()) texts.push_back("Wand " + std::to_string(item.id));
  std::size_t i = 0;
  for (auto _ : bench) {
    const std::string needle = grundlage::text::full_lower(typed[i++ % std::size(typed)]);
    std::vector<std::size_t> hits;
    for (std::size_t k = 0; k < texts.size(); ++k)
      if (grundlage::text::full_lower(texts[k]).find(needle) != std::string::npos) hits.push_back(k);
    benchmark::DoNotOptimize(hits);
  }
}

BENCHMARK(BM_EditorFrame_20000Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellWork_20000Items)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommandSearch_PerKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommandAndElementSearch_PerKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainScan_PerKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
