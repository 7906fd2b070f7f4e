#pragma once
// The cairo peer of the PDF benchmarks: a PDF surface writing into memory and two font files handed to
// cairo through FreeType. Only for builds that found cairo (ORTVAL_BENCH_CAIRO).
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <string>

namespace ortval_bench {

// The write function of cairo_pdf_surface_create_for_stream; the closure is a std::string.
inline cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Two font files in memory as cairo faces, for as long as the pair lives; the files must outlive it.
class CairoFontPair {
 public:
  CairoFontPair(const void* first, std::size_t first_size, const void* second, std::size_t second_size) {
    FT_Init_FreeType(&library_);
    const void* data[2] = {first, second};
    const std::size_t size[2] = {first_size, second_size};
    for (int k = 0; k < 2; ++k) {
      FT_New_Memory_Face(library_, static_cast<const FT_Byte*>(data[k]), FT_Long(size[k]), 0, &ft_[k]);
      faces_[k] = cairo_ft_font_face_create_for_ft_face(ft_[k], 0);
    }
  }
  ~CairoFontPair() {
    for (int k = 0; k < 2; ++k) {
      cairo_font_face_destroy(faces_[k]);
      FT_Done_Face(ft_[k]);
    }
    FT_Done_FreeType(library_);
  }
  CairoFontPair(const CairoFontPair&) = delete;
  CairoFontPair& operator=(const CairoFontPair&) = delete;

  cairo_font_face_t* face(int k) const { return faces_[k]; }

 private:
  FT_Library library_{};
  FT_Face ft_[2]{};
  cairo_font_face_t* faces_[2]{};
};

// Ends the drawing: the context and the surface are destroyed after the surface wrote its last bytes.
inline void finish_pdf(cairo_t* cr, cairo_surface_t* surface) {
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

}  // namespace ortval_bench
