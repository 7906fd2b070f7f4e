// One trim and join on the editor benchmarks' 20,000-item storey (a corner of two walls, computed with its
// opening and overlap scans over the whole list, the changed list assembled and passed through
// check_storey_items) beside one edit of the same two walls through the plain edit path (apply_item_ops
// plus check_storey_items) in the same run; and the plan image of that storey in a frame where one wall
// moves (its cache rebuilt, the layers of the walls near the change evaluated again) beside a frame where
// nothing changed; the start view's search per keystroke (commands and an element by number) over that
// storey, and its thumbnail beside the plain plan image; the editor frame of that storey with the side
// panel's pieces (tool palette, status line, multi-selection panel and object inspector) drawn in a window
// beside it, against the frame alone. ORTVAL_BENCH_SMOKE=1 shrinks the storey to 2,000 items.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/fenster/studio/leiste/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/leiste/palette.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

#include "bench/support/large_storey.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/dienste/einstieg/suche/suche.hpp"
#include "ortval-plan/src/fenster/bausatz/planbild/vorschau.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/verbinden/geometrie.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {

using namespace ortval;

struct Setup {
  app::Items items = ortval_bench::large_storey(ortval_bench::smoke() ? 2000 : 20000);
  verbinden::Command command;
  std::vector<kern::Op> edits;
  Setup() {
    // The last wall turned upright beyond the end of the first row, crossing that row's line.
    const std::uint32_t last = items.back().id;
    items.back() = app::Item{.a = {101, -2},
                             .b = {101, -0.5},
                             .thick = 0.12,
                             .height = 3,
                             .id = last,
                             .kind = gebaeude::Kind::wall};
    command = verbinden::choose_kept_ends(verbinden::Command{.first = 200,
                                                             .second = items.back().id,
                                                             .shape = verbinden::JoinShape::corner,
                                                             .run_mm = verbinden::default_run_mm},
                                          items);
    if (auto r = verbinden::compute_wall_join(command, items))
      for (const auto& c : r->changes) edits.push_back(kern::SetOp{c.after});
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_TrimAndJoin(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto r = verbinden::compute_wall_join(s.command, s.items);
    if (!r) state.SkipWithError(r.error().text.c_str());
    app::Items next = s.items;
    for (const auto& c : r->changes)
      for (app::Item& it : next)
        if (it.id == c.after.id) it = c.after;
    auto checked = kern::check_storey_items(next);
    if (!checked) state.SkipWithError(checked.error().text.c_str());
    benchmark::DoNotOptimize(checked);
  }
}

void BM_EditPathBaseline(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto applied = kern::apply_item_ops(s.items, s.edits);
    if (!applied) state.SkipWithError(applied.error().text.c_str());
    auto checked = kern::check_storey_items(*applied);
    if (!checked) state.SkipWithError(checked.error().text.c_str());
    benchmark::DoNotOptimize(checked);
  }
}

// The whole storey fitted into a 1440 × 900 field; `moving` alternates one wall between two places.
void paint_storey(benchmark::State& state, bool moving) {
  Setup& s = setup();
  plattform::gui::HeadlessGui gui(1440, 900);
  app::Items a = s.items, b = s.items;
  b[0].b.x += 0.01;
  const float zoom = 12;
  bool flip = false;
  for (auto _ : state) {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1440, 900));
    ImGui::Begin("##grundriss", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    flip = moving && !flip;
    plan::paint_plan_without_model(
        ImGui::GetWindowDrawList(), flip ? b : a, 20, 60, zoom, std::nullopt, {}, std::nullopt);
    ImGui::End();
    gui.end_frame();
  }
}
void BM_PlanImageOneWallMoving(benchmark::State& state) {
  paint_storey(state, true);
}
void BM_PlanImageUnchanged(benchmark::State& state) {
  paint_storey(state, false);
}

// One keystroke of the start view's search: the last element's number (found at the end of the list) and
// a word query over the catalogue.
void BM_StartSearchKeystroke(benchmark::State& state) {
  Setup& s = setup();
  const projekt::Book model;
  const std::string by_number = "#" + std::to_string(s.items.back().id);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    auto found = einstieg::search_start_view(model, s.items, flip ? by_number : "wand zeichnen", true, true);
    benchmark::DoNotOptimize(found);
  }
}

// The thumbnail of the storey in a 360-point panel, beside the plan image of the same storey in that panel.
void paint_small(benchmark::State& state, bool thumbnail) {
  Setup& s = setup();
  plattform::gui::HeadlessGui gui(400, 300);
  const std::uint32_t none[] = {0};
  for (auto _ : state) {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("##vorschau", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    if (thumbnail) {
      planbild::show_plan_thumbnail(s.items, 1, s.items.front().id, std::span(none, 0), 240);
    } else {
      const auto fit = planbild::thumbnail_fit(s.items, 8, 8, 384, 240);
      plan::paint_plan_without_model(ImGui::GetWindowDrawList(),
                                     s.items,
                                     fit->origin_x,
                                     fit->origin_y,
                                     fit->scale,
                                     std::nullopt,
                                     {},
                                     std::nullopt);
    }
    ImGui::End();
    gui.end_frame();
  }
}
void BM_PlanThumbnail(benchmark::State& state) {
  paint_small(state, true);
}
void BM_PlanImageInThumbnailPanel(benchmark::State& state) {
  paint_small(state, false);
}

// The pieces on a storey of their own: the wall tool's palette, the status line, three walls in the
// multi-selection panel and one wall in the inspector.
void draw_side_pieces(app::EditorState& s, studio::ProjectWindows& w) {
  ImGui::SetNextWindowPos(ImVec2(1000, 40));
  ImGui::SetNextWindowSize(ImVec2(380, 840));
  ImGui::Begin("Seitenstücke", nullptr, ImGuiWindowFlags_NoSavedSettings);
  const studio::InspectorWindows windows{w.opening_edit, w.transform_window, w.structure_dialog};
  studio::show_drawing_tool_palette(s, app::WindowCalls{}, windows);
  studio::show_plan_status_bar(s, app::WindowCalls{});
  studio::show_plan_selection_panel(s, app::WindowCalls{}, w.transform_window, nullptr);
  studio::show_object_inspector(s, &windows, false);
  ImGui::End();
}

void run_editor_frames(benchmark::State& bench, bool pieces) {
  plattform::gui::HeadlessGui gui(1440, 900);
  auto frame = studio::new_editor_state(gui.context());
  frame->document.items = setup().items;
  auto side = studio::new_editor_state(gui.context());
  side->document.items = setup().items;
  auswahl::select_plan_element(*side, 5);
  side->project_view.plan_interaction.selected = {1, 2, 3};
  side->view.tool = app::EditorTool(0);
  // The frame's own shell parts: no windows of a module above.
  studio::ShellState shell_window;
  studio::ProjectWindows shell_project;
  std::chrono::duration<double, std::milli> pieces_time{};
  std::size_t frames = 0;
  for (auto _ : bench) {
    gui.begin_frame();
    studio::run_editor_frame(*frame, {&shell_window, &shell_project}, app::WindowCalls{});
    if (pieces) {
      const auto start = std::chrono::steady_clock::now();
      draw_side_pieces(*side, shell_project);
      pieces_time += std::chrono::steady_clock::now() - start;
    }
    gui.end_frame();
    ++frames;
  }
  // The pieces' own share of the frame, apart from the load on the machine.
  if (pieces) bench.counters["pieces_ms"] = frames ? pieces_time.count() / double(frames) : 0;
}

void BM_EditorFrameAlone(benchmark::State& state) {
  run_editor_frames(state, false);
}
void BM_EditorFrameWithSidePieces(benchmark::State& state) {
  run_editor_frames(state, true);
}

BENCHMARK(BM_TrimAndJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartSearchKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanImageInThumbnailPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditPathBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanImageOneWallMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanImageUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrameWithSidePieces)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
