#pragma once
// A detail drawing list painted through the GUI toolkit: canvas units scaled to the target width, "none"
// colours transparent, thin strokes raised to a minimum, texts left out in the compact mode.
#include <array>
#include <cstdint>
#include <span>

#include "ortval-plan/src/modell/detail/ui/picture.hpp"

struct ImDrawList;

namespace ortval::detail {

struct ScreenRect {
  float x0{}, y0{}, width{};
};

// 0.65 points, 0.42 in the compact mode.
float minimum_stroke(bool compact);

// Every item in list order; links and scale are not read.
void paint_detail_picture(const detail_ui::DetailPicture& picture, ImDrawList* painter, ScreenRect rect,
                          bool compact);

}  // namespace ortval::detail
