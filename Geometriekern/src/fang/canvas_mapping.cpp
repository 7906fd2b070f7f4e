/*
 * Maps sketch points to screen points by scaling their offset from the view centre and adding the
 * middle of the canvas rectangle; the list and single-point forms share one helper, so both round
 * alike.
 */
#include <utility>

#include "Geometriekern/src/fang/fang.hpp"

namespace geometriekern::fang {

namespace {

struct Centre {
  float x, y;
};

Centre centre_of(const ScreenRect& r) {
  return {(r.min_x + r.max_x) * 0.5f, (r.min_y + r.max_y) * 0.5f};
}

ScreenPoint map_point(const CanvasView& view, Centre m, Point p) {
  // Subtracting first keeps the digits of views far from the origin: centre x 1000, p.x 1000.5 and
  // scale 10 give 5.
  const double dx = (p.x - view.center.x) * view.scale;
  const double dy = (p.y - view.center.y) * view.scale;
  return {static_cast<float>(dx) + m.x, static_cast<float>(dy) + m.y};
}

}  // namespace

std::vector<ScreenPoint> to_canvas_points(const CanvasView& view, std::vector<Point>&& points) {
  const std::vector<Point> taken = std::move(points);  // released on return
  const Centre m = centre_of(view.rect);
  std::vector<ScreenPoint> out(taken.size());
  for (std::size_t i = 0; i < taken.size(); ++i) out[i] = map_point(view, m, taken[i]);
  return out;
}

ScreenPoint to_canvas_point(const CanvasView& view, Point point) {
  return map_point(view, centre_of(view.rect), point);
}

}  // namespace geometriekern::fang
