// A 200-page report: each page a header band, a rule and 52 text runs of 9.4 pt in the two report fonts,
// written by the study's PDF writer (deflated streams, both fonts embedded whole) and, when cairo is
// installed, by cairo's PDF surface into memory with the same runs, rectangles and font files.
// ORTVAL_BENCH_SMOKE=1 writes 4 pages.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/smoke.hpp"
#include "ortval-study/src/pdf/pdf.hpp"

#ifdef ORTVAL_BENCH_CAIRO
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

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
        pdf::draw_text(c, 42, 90 + 13.5f * float(l), line_text(p, l), 9.4f, int(l % 2), pdf::palette::ink, 511);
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

#ifdef ORTVAL_BENCH_CAIRO
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void CairoPdfSurface(benchmark::State& state) {
  auto fonts = pdf::report_fonts();
  if (!fonts) {
    state.SkipWithError(fonts.error().text.c_str());
    return;
  }
  FT_Library library{};
  FT_Init_FreeType(&library);
  FT_Face faces[2]{};
  cairo_font_face_t* cairo_faces[2]{};
  for (int k = 0; k < 2; ++k) {
    const auto& file = (*fonts)[std::size_t(k)].file;
    FT_New_Memory_Face(library, file.data(), FT_Long(file.size()), 0, &faces[k]);
    cairo_faces[k] = cairo_ft_font_face_create_for_ft_face(faces[k], 0);
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &out, 595.28, 841.89);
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
        cairo_set_font_face(cr, cairo_faces[l % 2]);
        cairo_move_to(cr, 42, 90 + 13.5 * double(l));
        cairo_show_text(cr, line_text(p, l).c_str());
      }
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  for (int k = 0; k < 2; ++k) {
    cairo_font_face_destroy(cairo_faces[k]);
    FT_Done_Face(faces[k]);
  }
  FT_Done_FreeType(library);
  state.counters["bytes"] = double(bytes);
  state.counters["pages"] = double(pages());
}
BENCHMARK(CairoPdfSurface)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
