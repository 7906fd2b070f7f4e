// Committing a profile change through the journal when a body depends on it, on the sample house whose
// active storey holds 20,000 drawing items: the terrace profile's corner moved, applied and undone again.
#include <benchmark/benchmark.h>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/programm/profilbau/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/aenderung.hpp"

namespace {

using namespace ortval;

struct Fixture {
  app::EditorState state;
  std::string key;
};

// Built on the first call and shared by later ones, so the set-up cost stays outside the timed
// loop. The reference is mutable: whoever changes the state has to put it back.
Fixture& fixture() {
  static Fixture f = [] {
    Fixture out;
    auto house = wohnhaus::build_sample_house();
    gebaeude::Items items = std::move(house->working);
    const std::size_t target = ortval_bench::smoke() ? 2000 : 20000;
    std::uint32_t id = 100000;
    // The house's own items count towards the target, so only the remainder is filled with lines.
    // They lie 100 to a row: k = 250 gives column 50, row 2, a line from (65, 1) to (65.4, 1).
    for (std::size_t k = 0; items.size() < target; ++k) {
      gebaeude::Item line;
      line.id = id++;
      line.kind = gebaeude::Kind::line;
      line.a = {40 + double(k % 100) * 0.5, double(k / 100) * 0.5};
      line.b = {line.a.x + 0.4, line.a.y};
      items.push_back(line);
    }
    app::install_project(out.state, std::move(items), std::move(house->model), "Wohnhaus mit Anbau");
    if (out.state.document.model.meta.uid.empty()) out.state.document.model.meta.uid = "bench-profil";
    auto body = profilbau::add_example_body(out.state, 0, "Terrasse nicht geprüft.");
    // The key is read from the new body, so the benchmark edits the very sketch that body is built
    // on.
    out.key = out.state.document.model.solids.at(*body).sketch;
    return out;
  }();
  return f;
}

void BM_ProfileCommitWithBody(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    // A copy, so the document keeps the old corner until the change is applied.
    profil::Drawing moved = f.state.document.model.sketches.at(f.key);
    moved.shape.outside.start.x += 0.01;
    auto& last = moved.shape.outside.edges.back();
    // The start corner is also the end of the closing edge; a straight one has to follow it or the
    // outline would open by 0.01.
    if (auto* line = std::get_if<geometriekern::Line>(&last)) line->end = moved.shape.outside.start;
    auto change = profil::bearbeitung::check_profile_change(f.state, f.key, moved);
    if (!change) {
      state.SkipWithError(change.error().text.c_str());
      break;
    }
    // Copying and checking stay off the clock; only the apply is timed.
    state.ResumeTiming();
    auto applied = profil::bearbeitung::apply_profile_change(*change, f.state);
    state.PauseTiming();
    if (!applied) {
      state.SkipWithError(applied.error().text.c_str());
      break;
    }
    // Undone untimed, so that each pass moves the corner from the same place instead of adding up
    // 0.01 steps.
    journal::undo_redo_command(f.state, app::WindowCalls{}, false);
    state.ResumeTiming();
  }
  state.counters["items"] = double(f.state.document.items.size());
}
BENCHMARK(BM_ProfileCommitWithBody)->Unit(benchmark::kMillisecond);

}  // namespace
