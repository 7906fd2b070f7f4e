#include <benchmark/benchmark.h>

#include <cstdio>

#include "ortval-plan/src/export/drawing.hpp"
#include "ortval-plan/src/papier/pdf.hpp"
#include "ortval-plan/src/planblatt/sheet.hpp"
#include "ortval-plan/src/planbuch_druck/pdf.hpp"
#include "ortval-plan/src/planbuch_layout/layout.hpp"

namespace {

using namespace ortval;

// 12 × 11 rooms of 9 m whose walls are drawn in 1 m pieces, filled up with lights to 20,000 items; fits A1 at
// 1:200 with its room schedule.
gebaeude::Items storey() {
  gebaeude::Items items;
  std::uint32_t id = 1;
  const int rooms_x = 12, rooms_y = 11, size = 9;
  auto wall = [&](double x0, double y0, double x1, double y1) {
    items.push_back(gebaeude::Item{.a = {x0, y0}, .b = {x1, y1}, .thick = 0.2, .height = 2.5, .id = id++});
  };
  for (int j = 0; j <= rooms_y; ++j)
    for (int i = 0; i < rooms_x * size; ++i) wall(i, j * size, i + 1, j * size);
  for (int i = 0; i <= rooms_x; ++i)
    for (int j = 0; j < rooms_y * size; ++j) wall(i * size, j, i * size, j + 1);
  for (int k = 0; items.size() < 20000; ++k) {
    const double x = (k % 107) + 0.5, y = (k / 107) % 98 + 0.5;
    items.push_back(gebaeude::Item{.a = {x, y}, .b = {x, y}, .id = id++, .kind = gebaeude::Kind::light});
  }
  return items;
}

ausgabe::Meta a1() {
  ausgabe::Meta m;
  m.format = 2;
  m.scale = 200;
  return m;
}

void BM_FloorPlanSheet(benchmark::State& state) {
  const gebaeude::Items items = storey();
  const gebaeude::Model model;
  for (auto _ : state) {
    auto page = planblatt::compose_floor_plan_sheet(items, model, a1(), 0);
    if (!page) state.SkipWithError(page.error().text.c_str());
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_FloorPlanSheet)->Unit(benchmark::kMillisecond);

void BM_FloorPlanPdf(benchmark::State& state) {
  const gebaeude::Items items = storey();
  const auto page = planblatt::compose_floor_plan_sheet(items, gebaeude::Model{}, a1(), 0);
  if (!page) {
    state.SkipWithError(page.error().text.c_str());
    return;
  }
  for (auto _ : state) {
    auto pdf = papier::write_floor_plan_pdf({*page});
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_FloorPlanPdf)->Unit(benchmark::kMillisecond);

// 40 plan-book sheets each carrying the 20,000-item floor plan with its texts, through the PDF 1.7 writer.
void BM_PlanBookPdf(benchmark::State& state) {
  const gebaeude::Items items = storey();
  const auto page = planblatt::compose_floor_plan_sheet(items, gebaeude::Model{}, a1(), 0);
  if (!page) {
    state.SkipWithError(page.error().text.c_str());
    return;
  }
  planbuch::Sheets sheets;
  std::vector<planbuch::SheetLayout> layouts;
  for (int i = 0; i < 40; ++i) {
    char nr[16];
    std::snprintf(nr, sizeof nr, "A-%02d", i + 1);
    sheets.pages.push_back(planbuch::Sheet{nr, "Grundriss", "", 2, {}});
    layouts.push_back(planbuch::SheetLayout{page->items, page->width, page->height, {}, {}});
  }
  for (auto _ : state) {
    auto pdf = planbuch::write_plan_book_pdf_pages(sheets, layouts);
    if (!pdf) state.SkipWithError(pdf.error().text.c_str());
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_PlanBookPdf)->Unit(benchmark::kMillisecond);

// The sample views' small house: five walls, four windows and a door.
gebaeude::Items sample_house() {
  gebaeude::Items items;
  const auto wall = [&](std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b) {
    items.push_back(gebaeude::Item{.a = a, .b = b, .thick = 0.3, .height = 2.6, .id = id});
  };
  wall(1, {0, 0}, {12, 0});
  wall(2, {12, 0}, {12, 9});
  wall(3, {12, 9}, {0, 9});
  wall(4, {0, 9}, {0, 0});
  wall(5, {6, 0}, {6, 9});
  for (std::uint32_t k = 0; k < 4; ++k)
    items.push_back(gebaeude::Item{.a = {1.0 + 2.5 * k, 0}, .b = {2.2 + 2.5 * k, 0}, .thick = 0.3, .height = 1.4,
                                   .sill = 0.9, .id = 10 + k, .host = 1, .kind = gebaeude::Kind::window});
  items.push_back(gebaeude::Item{.a = {4, 9}, .b = {5, 9}, .thick = 0.3, .height = 2.1, .id = 20, .host = 3,
                                 .kind = gebaeude::Kind::door});
  return items;
}

// 40 sheets with the sample views, laid out and written by the plan-book writer from the plan book itself:
// a storey plan and its south elevation on A3, with `section` also the building section on A2.
void run_sample_plan_book(benchmark::State& state, bool section) {
  const gebaeude::Items items = sample_house();
  gebaeude::Model model;
  if (section) model.section = gebaeude::Axis{{3, -1}, {3, 10}};
  planbuch::Sheets sheets;
  for (int i = 0; i < 40; ++i) {
    char nr[16];
    std::snprintf(nr, sizeof nr, "A-%02d", i + 1);
    planbuch::Sheet sheet{nr, "Grundriss und Ansicht", "A", section ? 1u : 0u,
                          {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}},
                           planbuch::View{planbuch::Source::elevation_of(0), "", 230, 30, 100, 0.25f, {}}}};
    if (section) sheet.views.push_back(planbuch::View{planbuch::Source::section_of(0), "0", 20, 170, 100, 0.25f, {}});
    sheets.pages.push_back(std::move(sheet));
  }
  for (auto _ : state) {
    auto pdf = planbuch::write_plan_book_pdf(items, model, sheets);
    if (!pdf) state.SkipWithError(pdf.error().text.c_str());
    benchmark::DoNotOptimize(pdf);
  }
}
void BM_SamplePlanBook(benchmark::State& state) { run_sample_plan_book(state, false); }
BENCHMARK(BM_SamplePlanBook)->Unit(benchmark::kMillisecond);
void BM_SamplePlanBookWithSections(benchmark::State& state) { run_sample_plan_book(state, true); }
BENCHMARK(BM_SamplePlanBookWithSections)->Unit(benchmark::kMillisecond);

void BM_PlanDxf(benchmark::State& state) {
  const gebaeude::Items items = storey();
  for (auto _ : state) benchmark::DoNotOptimize(ausgabe_export::export_plan_dxf_file(items, gebaeude::Model{}));
}
BENCHMARK(BM_PlanDxf)->Unit(benchmark::kMillisecond);

void BM_PlanSvg(benchmark::State& state) {
  const gebaeude::Items items = storey();
  for (auto _ : state) benchmark::DoNotOptimize(ausgabe_export::export_plan_svg_file(items, gebaeude::Model{}));
}
BENCHMARK(BM_PlanSvg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
