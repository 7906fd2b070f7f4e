#include <utility>

#include "Geometriekern/src/fang/fang.hpp"

namespace geometriekern::fang {

std::vector<ScreenPoint> to_canvas_points(const CanvasView& view, std::vector<Point>&& points) {
  const std::vector<Point> taken = std::move(points);  // released on return
  const float mx = (view.rect.min_x + view.rect.max_x) * 0.5f;
  const float my = (view.rect.min_y + view.rect.max_y) * 0.5f;
  std::vector<ScreenPoint> out(taken.size());
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const double dx = (taken[i].x - view.center.x) * view.scale;
    const double dy = (taken[i].y - view.center.y) * view.scale;
    out[i] = {static_cast<float>(dx) + mx, static_cast<float>(dy) + my};
  }
  return out;
}

}  // namespace geometriekern::fang
