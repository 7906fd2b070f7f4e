#pragma once
// Screen rectangles of the editor's layout: plain values for the painters and the window parts.
#include <limits>

namespace ortval::app {

// A screen rectangle in points; empty while nothing has been laid out.
struct Rect {
  float min_x = std::numeric_limits<float>::infinity(), min_y = std::numeric_limits<float>::infinity();
  float max_x = -std::numeric_limits<float>::infinity(), max_y = -std::numeric_limits<float>::infinity();
  bool empty() const { return !(max_x >= min_x && max_y >= min_y); }
  float width() const { return max_x - min_x; }
  float height() const { return max_y - min_y; }
};

// The plan field's rectangle of the previous frame and the size of the region around it; `known` is
// cleared in the 3D view so that the first plan frame after it does not compensate.
struct FieldRect {
  bool known = false;
  Rect rect;
  float region_width = 0, region_height = 0;
};

}  // namespace ortval::app
