// A rotation of 1,000 selected walls on a 20,000-item storey with the joined walls carried along: the
// result alone, the whole checked proposal, and the baseline of the plain edit path (apply_item_ops of the
// same moves plus check_storey_items) in the same run. Rows of walls joined end to end, every fourth with
// a window, lines for the rest; the selection takes the first five walls of every row, so the sixth
// follows. Then the fit check of one opening on a wall with 50 others, as one grip drag update runs it.
// ORTVAL_BENCH_SMOKE=1 shrinks the storey to 256 items.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/modell/greifen/ansicht.hpp"
#include "ortval-plan/src/modell/greifen/lage.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/umformen/start.hpp"
#include "ortval-plan/src/zustand/umformen/vorschlag.hpp"

namespace {

using namespace ortval;
using gebaeude::Item;
using gebaeude::Kind;

constexpr std::size_t rows = 200;

app::EditorState storey(std::size_t count, std::size_t selected) {
  app::EditorState s;
  std::uint32_t id = 1;
  for (std::size_t i = 0; s.document.items.size() < count / 2; ++i) {
    const double y = static_cast<double>(i % rows) * 0.5, x = static_cast<double>(i / rows) * 4.0;
    Item w{.a = {x, y}, .b = {x + 4, y}, .thick = 0.2, .height = 2.5, .id = id++, .kind = Kind::wall};
    s.document.items.push_back(w);
    if (i < selected) s.project_view.plan_interaction.selected.insert(w.id);
    if (i % 4 == 0)
      s.document.items.push_back(Item{.a = {x + 1, y},
                                      .b = {x + 2, y},
                                      .thick = 0.2,
                                      .height = 1.2,
                                      .sill = 0.9,
                                      .id = id++,
                                      .host = w.id,
                                      .kind = Kind::window});
  }
  while (s.document.items.size() < count) {
    const double k = static_cast<double>(s.document.items.size());
    s.document.items.push_back(
        Item{.a = {k * 0.01, -1}, .b = {k * 0.01, -2}, .id = id++, .kind = Kind::line});
  }
  return s;
}

struct Setup {
  app::EditorState editor;
  umformen::TransformSnapshot snapshot;
  umformen::TransformOperation op{umformen::MapAct{geometriekern::Rotate{{0, 0}, 0.002}, false}, true};
  std::vector<kern::Op> moves;
  Setup() : editor(storey(ortval_bench::smoke() ? 256 : 20000, ortval_bench::smoke() ? 20 : 1000)) {
    snapshot = *umformen::start_transform(editor);
    auto result = umformen::compute_transform_result(editor.document.items, snapshot, op);
    for (const auto& [id, item] : result->next) moves.push_back(kern::SetOp{item});
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_TransformResult(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state)
    benchmark::DoNotOptimize(umformen::compute_transform_result(s.editor.document.items, s.snapshot, s.op));
  state.counters["moved"] = static_cast<double>(s.moves.size());
}

void BM_TransformProposal(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto built = umformen::build_transform_proposal(s.editor, s.snapshot, s.op);
    if (!built) state.SkipWithError(built.error().text.c_str());
    benchmark::DoNotOptimize(built);
  }
}

void BM_EditPathBaseline(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto applied = kern::apply_item_ops(s.editor.document.items, s.moves);
    benchmark::DoNotOptimize(kern::check_storey_items(*applied));
  }
}

void BM_GripFitCheck(benchmark::State& state) {
  greifen::WallContext c;
  c.wall = Item{.a = {0, 0}, .b = {200, 0}, .thick = 0.36, .height = 3, .id = 1, .kind = Kind::wall};
  c.length = 200;
  c.axis = {1, 0};
  c.normal = {0, 1};
  for (std::uint32_t k = 0; k < 50; ++k) {
    const double x = 4.0 * k + 2;
    c.neighbours.push_back(Item{.a = {x, 0},
                                .b = {x + 1.2, 0},
                                .thick = 0.36,
                                .height = 1.3,
                                .sill = 0.9,
                                .id = 10 + k,
                                .host = 1,
                                .kind = Kind::window});
  }
  greifen::Size size{199, 0.9, 0.9, 1.3};
  for (auto _ : state) {
    size.width = size.width == 0.9 ? 0.95 : 0.9;  // one drag step back and forth
    benchmark::DoNotOptimize(greifen::check_opening_fits(c, size));
  }
}

// One pointer move of a width drag in the grip view: the new measures, their fit check against the wall's
// 50 other openings, and the placement of the dimension labels.
void BM_GripDragUpdate(benchmark::State& state) {
  greifen::WallContext c;
  c.wall = Item{.a = {0, 0}, .b = {200, 0}, .thick = 0.36, .height = 3, .id = 1, .kind = Kind::wall};
  c.length = 200;
  c.axis = {1, 0};
  c.normal = {0, 1};
  for (std::uint32_t k = 0; k < 50; ++k) {
    const double x = 4.0 * k + 2;
    c.neighbours.push_back(Item{.a = {x, 0},
                                .b = {x + 1.2, 0},
                                .thick = 0.36,
                                .height = 1.3,
                                .sill = 0.9,
                                .id = 10 + k,
                                .host = 1,
                                .kind = Kind::window});
  }
  const greifen::Size size{199, 0.9, 0.9, 1.3};
  greifen::GripViewState view;
  const greifen::ViewRect rect{0, 0, 900, 360};
  const greifen::GripProjection p = greifen::project_grip_view(c, view, rect);
  const greifen::GripDrag drag{{450, 200}, size, p, 1, 0.005, greifen::label_width};
  double x = 450;
  for (auto _ : state) {
    x = x == 450 ? 451 : 450;
    auto next = greifen::drag_grip_measures(drag, {x, 200}, greifen::Anchor::start, greifen::Hold::height);
    benchmark::DoNotOptimize(greifen::check_opening_fits(c, *next));
    benchmark::DoNotOptimize(greifen::place_grip_labels(c, view, p, rect, *next, greifen::Anchor::start));
  }
}

BENCHMARK(BM_TransformResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformProposal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditPathBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GripFitCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GripDragUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
