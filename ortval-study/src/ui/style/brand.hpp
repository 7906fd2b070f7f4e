#pragma once
// The program's two stored pictures: the square sign (window icon, top bar of narrow windows) and the
// wordmark (top bar, report page and report logo). Decoded once, on first use.
#include <cstdint>
#include <span>

#include "Plattform/bild/png.hpp"

namespace studie::ui {

// A PNG stored in the program as unpremultiplied RGBA rows from the top; stops the program when it does not
// decode, since that is a defect of the build.
plattform::bild::Image decode_png_image(std::span<const std::uint8_t> png);

// Unpremultiplied RGBA rows from the top.
const plattform::bild::Image& sign_image();
const plattform::bild::Image& wordmark_image();

// The wordmark an eighth as wide and high, for the screen: drawn some 120 points wide, the print-size
// picture would lose its letters to the texture's linear sampling.
const plattform::bild::Image& screen_wordmark_image();

// Each `factor` × `factor` block as one pixel (a ragged right or bottom edge dropped): colours weighted by
// their alpha, the alpha averaged. A factor below 2 gives the picture as it is.
plattform::bild::Image reduce_image(const plattform::bild::Image& image, int factor);

}  // namespace studie::ui
