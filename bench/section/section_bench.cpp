// compute_section_picture on the sample house and on 25 storeys of 20,000 walls each, and the section
// sheet with 60 linked construction details.
#include <benchmark/benchmark.h>

#include "bench/support/large_storey.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/schnittbild/gebaeudeschnitt.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/src/zustand/querschnitt/blatt.hpp"

namespace {
using namespace ortval;

// The active storey's cut is the caller's input and made once. Without `moving` the picture is drawn frame
// after frame along one line (one frame drawn before timing); with it the line moves a millimetre each
// frame, so every stored storey is cut again.
void section_picture(benchmark::State& st, const gebaeude::Items& working, const projekt::Book& model,
                     bool moving = false) {
  gebaeude::Axis line = model.section ? *model.section : querschnitt::default_section_line(working);
  const auto draw = [&](const kontrolle::SectionCut& cut) {
    schnittbild::SectionPicture picture;
    compute_section_picture(picture, working, model, cut, std::nullopt, *model.house);
    benchmark::DoNotOptimize(picture.items.data());
  };
  kontrolle::SectionCut cut = kontrolle::compute_section_cut(working, line.a, line.b);
  if (!moving) draw(cut);
  for (auto _ : st) {
    if (moving) {
      st.PauseTiming();
      line.b.y += 0.001;
      cut = kontrolle::compute_section_cut(working, line.a, line.b);
      st.ResumeTiming();
    }
    draw(cut);
  }
}

void BM_SampleHouse(benchmark::State& st) {
  gebaeude::Items working;
  auto model = app::build_example_house(working);
  if (!model) {
    st.SkipWithError(model.error().text.c_str());
    return;
  }
  section_picture(st, working, *model);
}
BENCHMARK(BM_SampleHouse)->Unit(benchmark::kMillisecond);

projekt::Book large_house(gebaeude::Items& working) {
  const std::size_t storeys = ortval_bench::smoke() ? 2 : 25;
  const std::uint32_t items = ortval_bench::smoke() ? 2000 : 20000;
  projekt::Book model;
  gebaeude::House house;
  const std::vector<gebaeude::Pt> outline{{-1, -1}, {101, -1}, {101, 51}, {-1, 51}};
  for (std::size_t k = 0; k < storeys; ++k) {
    gebaeude::Floor floor;
    floor.clear = 2.6;
    floor.plate = gebaeude::Plate{outline, 0.22, 0.11, 0.015, 0.06};
    gebaeude::Items storey = ortval_bench::large_storey(items);
    for (auto& it : storey) it.id += std::uint32_t(k) * items;
    if (k == 0)
      working = std::move(storey);
    else
      gebaeude::store_plan(floor, std::move(storey));
    house.levels.push_back(std::move(floor));
  }
  house.roof = gebaeude::Plate{outline, 0.2, 0, 0, 0};
  model.house = std::move(house);
  // Diagonal across the grid so that the line meets walls on every storey.
  model.section = gebaeude::Axis{{0.2, 0.1}, {60.3, 25.2}};
  return model;
}

// Frame after frame along the same line, as the section view draws it.
void BM_LargeHouse(benchmark::State& st) {
  gebaeude::Items working;
  const projekt::Book model = large_house(working);
  section_picture(st, working, model);
}
BENCHMARK(BM_LargeHouse)->Unit(benchmark::kMillisecond);

// The line moved between frames: every stored storey is cut again.
void BM_LargeHouseMovedLine(benchmark::State& st) {
  gebaeude::Items working;
  const projekt::Book model = large_house(working);
  section_picture(st, working, model, true);
}
BENCHMARK(BM_LargeHouseMovedLine)->Unit(benchmark::kMillisecond);

void BM_SheetWith60Details(benchmark::State& st) {
  app::EditorState state;
  for (int k = 0; k < 38; ++k) {
    gebaeude::Item w;
    w.id = std::uint32_t(k + 1);
    w.kind = gebaeude::Kind::wall;
    w.a = {0, 0.5 * k};
    w.b = {4, 0.5 * k};
    w.thick = 0.365;
    w.height = 2.5;
    state.document.items.push_back(w);
  }
  state.document.model.section = gebaeude::Axis{{2, -1}, {2, 19}};
  for (auto _ : st) {
    auto svg = querschnitt::write_section_svg(state.document);
    if (!svg) {
      st.SkipWithError(svg.error().text.c_str());
      return;
    }
    benchmark::DoNotOptimize(svg->data());
  }
}
BENCHMARK(BM_SheetWith60Details)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
