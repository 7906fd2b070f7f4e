/*
 * Turns the two PNGs stored in the program into images and derives the small screen wordmark by
 * averaging blocks of pixels. Each picture sits in a function-local static: the first call decodes
 * it, later calls return the same object, and C++ lets concurrent first calls wait for one decode.
 * The screen wordmark reads the full one, so its first use can set off both steps.
 */
#include "ortval-study/src/ui/style/brand.hpp"

#include <cmath>
#include <cstdlib>
#include <span>

#include "ortval-study/src/pdf/pdf.hpp"

// The sign's length is the distance between these two symbols, so they must bound one unbroken
// block.
extern "C" const std::uint8_t ortval_study_sign[];
extern "C" const std::uint8_t ortval_study_sign_end[];

namespace studie::ui {

// Both pictures are part of the program: one that does not decode is a defect of the build.
plattform::bild::Image decode_png_image(std::span<const std::uint8_t> png) {
  auto image = plattform::bild::decode_png(png);
  if (!image) std::abort();
  return std::move(*image);
}

const plattform::bild::Image& sign_image() {
  static const plattform::bild::Image image =
      decode_png_image(std::span(ortval_study_sign, std::size_t(ortval_study_sign_end - ortval_study_sign)));
  return image;
}

const plattform::bild::Image& wordmark_image() {
  static const plattform::bild::Image image = decode_png_image(pdf::logo_png());
  return image;
}

plattform::bild::Image reduce_image(const plattform::bild::Image& image, int factor) {
  if (factor < 2) return image;
  // Integer division drops the ragged edge: 1003 pixels at factor 8 give 125, and the last 3
  // columns are never read.
  plattform::bild::Image out{image.width / factor, image.height / factor, {}};
  out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      double sum[4] = {};
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const std::uint8_t* p = &image.rgba[(std::size_t(y * factor + dy) * std::size_t(image.width) +
                                               std::size_t(x * factor + dx)) *
                                              4];
          // Weighting by alpha keeps clear pixels from tinting the edges: opaque red beside
          // transparent black stays red 255, where a plain mean would give 128.
          for (int c = 0; c < 3; ++c) sum[c] += double(p[c]) * p[3];
          sum[3] += p[3];
        }
      std::uint8_t* q = &out.rgba[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4];
      // A wholly transparent block has no weight to divide by and becomes black.
      for (int c = 0; c < 3; ++c) q[c] = sum[3] > 0 ? std::uint8_t(std::lround(sum[c] / sum[3])) : 0;
      q[3] = std::uint8_t(std::lround(sum[3] / (factor * factor)));
    }
  return out;
}

const plattform::bild::Image& screen_wordmark_image() {
  static const plattform::bild::Image image = reduce_image(wordmark_image(), 8);
  return image;
}

}  // namespace studie::ui
