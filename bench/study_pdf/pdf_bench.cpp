// A 200-page report: each page a header band, a rule and 52 text runs of 9.4 pt in the two report fonts,
// written by the study's PDF writer (deflated streams, both fonts embedded whole) and by
// cairo's PDF surface into memory with the same runs, rectangles and font files.
// ORTVAL_BENCH_SMOKE=1 writes 4 pages.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/smoke.hpp"
#include "ortval-study/src/pdf/pdf.hpp"

#include "bench/support/cairo_pdf.hpp"

namespace {

namespace pdf = studie::pdf;

std::size_t pages() {
  return ortval_bench::smoke() ? 4 : 200;
}

// The text of a line: numbers, units and umlauts as a report has them.
std::string line_text(std::size_t page, std::size_t line) {
  return "Wärmebrücke " + std::to_string(page + 1) + "." + std::to_string(line + 1) +
         " · ψ 0,0712 W/(mK) · fRsi 0,8123 · Außenwand Süd · Schicht 02 / 04 · λ 0,035";
}

void OwnPdfWriter(benchmark::State& state) {
  auto fonts = pdf::report_fonts();
  if (!fonts) {
    state.SkipWithError(fonts.error().text.c_str());
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    pdf::ReportCanvas c{*fonts, {}, {}, {}, {}, 136, false};
    for (std::size_t p = 0; p < pages(); ++p) {
      if (p) pdf::next_page(c);
      pdf::fill_rect(c, pdf::palette::header_fill, 42, 770, 511, 28);
      pdf::fill_rect(c, pdf::palette::rule, 42, 60, 511, 0.65f);
      for (std::size_t l = 0; l < 52; ++l)
        pdf::draw_text(
            c, 42, 90 + 13.5f * float(l), line_text(p, l), 9.4f, int(l % 2), pdf::palette::ink, 511);
    }
    auto file = pdf::assemble_pdf(c);
    if (!file) {
      state.SkipWithError(file.error().text.c_str());
      return;
    }
    bytes = file->size();
    benchmark::DoNotOptimize(file->data());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["pages"] = double(pages());
}
BENCHMARK(OwnPdfWriter)->Unit(benchmark::kMillisecond);

void CairoPdfSurface(benchmark::State& state) {
  auto fonts = pdf::report_fonts();
  if (!fonts) {
    state.SkipWithError(fonts.error().text.c_str());
    return;
  }
  const auto& regular = (*fonts)[0].file;
  const auto& bold = (*fonts)[1].file;
  const ortval_bench::CairoFontPair faces(regular.data(), regular.size(), bold.data(), bold.size());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(ortval_bench::append_to_string, &out, 595.28, 841.89);
    cairo_t* cr = cairo_create(surface);
    for (std::size_t p = 0; p < pages(); ++p) {
      cairo_set_source_rgb(cr, 0.925, 0.963, 0.97);
      cairo_rectangle(cr, 42, 841.89 - 770 - 28, 511, 28);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.85, 0.88, 0.91);
      cairo_rectangle(cr, 42, 841.89 - 60 - 0.65, 511, 0.65);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.067, 0.125, 0.2);
      cairo_set_font_size(cr, 9.4);
      for (std::size_t l = 0; l < 52; ++l) {
        cairo_set_font_face(cr, faces.face(int(l % 2)));
        cairo_move_to(cr, 42, 90 + 13.5 * double(l));
        cairo_show_text(cr, line_text(p, l).c_str());
      }
      cairo_show_page(cr);
    }
    ortval_bench::finish_pdf(cr, surface);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["pages"] = double(pages());
}
BENCHMARK(CairoPdfSurface)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
