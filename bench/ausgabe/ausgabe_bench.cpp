#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ortval-plan/src/dienste/export/drawing.hpp"
#include "ortval-plan/src/modell/papier/pdf.hpp"
#include "ortval-plan/src/modell/planblatt/plan.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"
#include "ortval-plan/src/modell/planbuch/druck/pdf.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"

#include "bench/support/smoke.hpp"

#include "Grundlage/tests/support/temp_folder.hpp"
#include "bench/support/cairo_pdf.hpp"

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
  const projekt::Book model;
  for (auto _ : state) {
    auto page = planblatt::compose_floor_plan_sheet(items, model, a1(), 0);
    if (!page) state.SkipWithError(page.error().text.c_str());
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_FloorPlanSheet)->Unit(benchmark::kMillisecond);

// The same storey as a plan-book plan view, which also draws every wall's layer build-up.
void BM_PlanBookPlanView(benchmark::State& state) {
  const gebaeude::Items items = storey();
  const projekt::Book model;
  for (auto _ : state) {
    auto view = planblatt::draw_plan_view(items, model, a1(), 0);
    if (!view) state.SkipWithError(view.error().text.c_str());
    benchmark::DoNotOptimize(view);
  }
}
BENCHMARK(BM_PlanBookPlanView)->Unit(benchmark::kMillisecond);

void BM_FloorPlanPdf(benchmark::State& state) {
  const gebaeude::Items items = storey();
  const auto page = planblatt::compose_floor_plan_sheet(items, projekt::Book{}, a1(), 0);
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
  const auto page = planblatt::compose_floor_plan_sheet(items, projekt::Book{}, a1(), 0);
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
    items.push_back(gebaeude::Item{.a = {1.0 + 2.5 * k, 0},
                                   .b = {2.2 + 2.5 * k, 0},
                                   .thick = 0.3,
                                   .height = 1.4,
                                   .sill = 0.9,
                                   .id = 10 + k,
                                   .host = 1,
                                   .kind = gebaeude::Kind::window});
  items.push_back(gebaeude::Item{.a = {4, 9},
                                 .b = {5, 9},
                                 .thick = 0.3,
                                 .height = 2.1,
                                 .id = 20,
                                 .host = 3,
                                 .kind = gebaeude::Kind::door});
  return items;
}

// 40 sheets with the sample views, laid out and written by the plan-book writer from the plan book itself:
// a storey plan and its south elevation on A3, with `section` also the building section on A2.
void run_sample_plan_book(benchmark::State& state, bool section) {
  const gebaeude::Items items = sample_house();
  projekt::Book model;
  if (section) model.section = gebaeude::Axis{{3, -1}, {3, 10}};
  planbuch::Sheets sheets;
  for (int i = 0; i < 40; ++i) {
    char nr[16];
    std::snprintf(nr, sizeof nr, "A-%02d", i + 1);
    planbuch::Sheet sheet{nr,
                          "Grundriss und Ansicht",
                          "A",
                          section ? 1u : 0u,
                          {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}},
                           planbuch::View{planbuch::Source::elevation_of(0), "", 230, 30, 100, 0.25f, {}}}};
    if (section)
      sheet.views.push_back(planbuch::View{planbuch::Source::section_of(0), "0", 20, 170, 100, 0.25f, {}});
    sheets.pages.push_back(std::move(sheet));
  }
  for (auto _ : state) {
    auto pdf = planbuch::write_plan_book_pdf(items, model, sheets);
    if (!pdf) state.SkipWithError(pdf.error().text.c_str());
    benchmark::DoNotOptimize(pdf);
  }
}
// The 40 sample sheets laid out once; the writers below only turn them into PDF.
std::pair<planbuch::Sheets, std::vector<planbuch::SheetLayout>> sample_layouts() {
  const gebaeude::Items items = sample_house();
  const projekt::Book model;
  std::pair<planbuch::Sheets, std::vector<planbuch::SheetLayout>> out;
  for (int i = 0; i < 40; ++i) {
    char nr[16];
    std::snprintf(nr, sizeof nr, "A-%02d", i + 1);
    out.first.pages.push_back(
        planbuch::Sheet{nr,
                        "Grundriss und Ansicht",
                        "A",
                        0u,
                        {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}},
                         planbuch::View{planbuch::Source::elevation_of(0), "", 230, 30, 100, 0.25f, {}}}});
  }
  for (std::size_t i = 0; i < out.first.pages.size(); ++i) {
    auto layout = planbuch::layout_plan_book_sheets(items, model, out.first, i);
    if (layout) out.second.push_back(std::move(*layout));
  }
  return out;
}

void BM_SamplePlanBookPages(benchmark::State& state) {
  const auto [sheets, layouts] = sample_layouts();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = planbuch::write_plan_book_pdf_pages(sheets, layouts);
    if (!pdf) state.SkipWithError(pdf.error().text.c_str());
    bytes = pdf ? pdf->size() : 0;
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SamplePlanBookPages)->Unit(benchmark::kMillisecond);

// The peer: cairo's PDF surface painting the same shapes and texts (centred and turned as the sheet
// says) with the same two Inter files, into memory.
void BM_SamplePlanBookCairo(benchmark::State& state) {
  const auto [sheets, layouts] = sample_layouts();
  const std::string_view regular = planbuch::inter_regular_ttf, semibold = planbuch::inter_semibold_ttf;
  const ortval_bench::CairoFontPair faces(regular.data(), regular.size(), semibold.data(), semibold.size());
  constexpr double pt = 72.0 / 25.4;
  const auto colour = [](cairo_t* cr, std::uint32_t c) {
    cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
  };
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(ortval_bench::append_to_string, &out, 842, 595);
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_5);
    cairo_t* cr = cairo_create(surface);
    for (const planbuch::SheetLayout& layout : layouts) {
      cairo_pdf_surface_set_size(surface, layout.width_mm * pt, layout.height_mm * pt);
      cairo_identity_matrix(cr);
      cairo_scale(cr, pt, pt);
      for (const papier::SheetItem& item : layout.shapes) {
        if (const auto* path = std::get_if<papier::SheetPath>(&item)) {
          if (path->points.empty()) continue;
          cairo_move_to(cr, path->points[0].x, path->points[0].y);
          for (std::size_t i = 1; i < path->points.size(); ++i)
            cairo_line_to(cr, path->points[i].x, path->points[i].y);
          colour(cr, path->colour);
          if (path->width == 0) {
            cairo_close_path(cr);
            cairo_fill(cr);
          } else {
            cairo_set_line_width(cr, path->width);
            cairo_stroke(cr);
          }
        } else {
          const auto& text = std::get<papier::SheetText>(item);
          cairo_set_font_face(cr, faces.face(text.bold ? 1 : 0));
          cairo_set_font_size(cr, text.size);
          cairo_text_extents_t extents;
          cairo_text_extents(cr, text.text.c_str(), &extents);
          cairo_save(cr);
          cairo_translate(cr, text.x, text.y);
          cairo_rotate(cr, text.angle);
          cairo_move_to(cr, -extents.x_advance / 2, 0.34 * text.size);
          colour(cr, text.colour);
          cairo_show_text(cr, text.text.c_str());
          cairo_restore(cr);
        }
      }
      cairo_show_page(cr);
    }
    ortval_bench::finish_pdf(cr, surface);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SamplePlanBookCairo)->Unit(benchmark::kMillisecond);

void BM_SamplePlanBook(benchmark::State& state) {
  run_sample_plan_book(state, false);
}
BENCHMARK(BM_SamplePlanBook)->Unit(benchmark::kMillisecond);
void BM_SamplePlanBookWithSections(benchmark::State& state) {
  run_sample_plan_book(state, true);
}
BENCHMARK(BM_SamplePlanBookWithSections)->Unit(benchmark::kMillisecond);

void BM_PlanDxf(benchmark::State& state) {
  const gebaeude::Items items = storey();
  for (auto _ : state) benchmark::DoNotOptimize(ausgabe_export::export_plan_dxf_file(items, projekt::Book{}));
}
BENCHMARK(BM_PlanDxf)->Unit(benchmark::kMillisecond);

void BM_PlanSvg(benchmark::State& state) {
  const gebaeude::Items items = storey();
  for (auto _ : state) benchmark::DoNotOptimize(ausgabe_export::export_plan_svg_file(items, projekt::Book{}));
}
BENCHMARK(BM_PlanSvg)->Unit(benchmark::kMillisecond);

// The peer of the DXF writer: ezdxf (Debian's python3-ezdxf) adding the same primitives of the 20,000-item
// storey to a new document and writing it; only that part is timed, inside Python.
void BM_PlanDxfEzdxf(benchmark::State& state) {
  const ausgabe_export::PlanDrawing drawing = ausgabe_export::build_plan_drawing(storey());
  const auto dir = ortval::test_files::make_temp_folder("ortval-ezdxf");
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "primitives.txt");
    for (std::size_t i = 0; i < drawing.size(); ++i)
      for (const ausgabe_export::PlanPrimitive& p : drawing[i]) {
        out << ausgabe_export::plan_layers[i].name << ' ' << int(p.kind);
        for (const double v : p.v) out << ' ' << v;
        out << '\n';
      }
  }
  std::ofstream(dir / "write.py")
      << "import ezdxf, math, sys, time\n"
         "rows = [l.split() for l in open(sys.argv[1])]\n"
         "t = time.perf_counter()\n"
         "doc = ezdxf.new('R2000')\n"
         "msp = doc.modelspace()\n"
         "for name in sorted({r[0] for r in rows}): doc.layers.add(name)\n"
         "for r in rows:\n"
         "  k = int(r[1]); v = [float(x) for x in r[2:]]; a = {'layer': r[0]}\n"
         "  if k == 0: msp.add_line((v[0], -v[1]), (v[2], -v[3]), dxfattribs=a)\n"
         "  elif k == 1: msp.add_circle((v[1], -v[2]), v[0], dxfattribs=a)\n"
         "  elif k == 2:\n"
         "    e = math.degrees(math.atan2(v[1] - v[3], v[2] - v[0])); s = math.degrees(math.atan2(v[1] - "
         "v[5], v[4] - v[0]))\n"
         "    msp.add_arc((v[0], -v[1]), math.hypot(v[2] - v[0], v[3] - v[1]), s, e, dxfattribs=a)\n"
         "  else: msp.add_text('%g m' % v[1], dxfattribs=dict(a, height=0.15, rotation=-v[0], insert=(v[2], "
         "-v[3])))\n"
         "doc.saveas(sys.argv[2])\n"
         "print(time.perf_counter() - t)\n";
  const std::string command = "/usr/bin/python3 '" + (dir / "write.py").string() + "' '" +
                              (dir / "primitives.txt").string() + "' '" + (dir / "ezdxf.dxf").string() +
                              "' 2>&1";
  for (auto _ : state) {
    FILE* p = ::popen(command.c_str(), "r");
    char line[256] = {};
    const bool read = p && std::fgets(line, sizeof line, p);
    if (p) ::pclose(p);
    double seconds = 0;
    if (!read || std::sscanf(line, "%lf", &seconds) != 1) {
      state.SkipWithError("ezdxf lief nicht.");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlanDxfEzdxf)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(ortval_bench::smoke() ? 1 : 3);

}  // namespace

BENCHMARK_MAIN();
