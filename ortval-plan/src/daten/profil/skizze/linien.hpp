#pragma once
// A profile's rings as screen polylines for any plan view that maps metres linearly (screen = origin +
// point × scale, Y down): rings off the view are culled by their box, curves flattened to a pixel
// tolerance, and a ring beyond 131,072 points dropped. The profile canvas and the plan field share it.
#include <optional>
#include <vector>

#include "Geometriekern/src/fang/fang.hpp"
#include "Geometriekern/src/profil/profil.hpp"

namespace ortval::profil::skizze {

struct ScreenPoint {
  float x{}, y{};
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct RingView {
  double origin_x{}, origin_y{};             // screen position of the plan point (0, 0)
  double scale{};                            // pixels per metre
  float min_x{}, min_y{}, max_x{}, max_y{};  // the visible rectangle
  // The profile canvas maps by the kernel's canvas rule instead of origin + point × scale.
  std::optional<geometriekern::fang::CanvasView> canvas{};
  ScreenPoint to_screen(geometriekern::Point p) const {
    if (canvas) {
      const geometriekern::fang::ScreenPoint s = geometriekern::fang::to_canvas_point(*canvas, p);
      return {s.x, s.y};
    }
    return {float(origin_x + p.x * scale), float(origin_y + p.y * scale)};
  }
};

// One polyline per ring, outside first; an empty one for a ring that is culled or too long. Each edge is
// flattened with max(tolerance_px / scale, 1e-8) metres and at most 8,192 points; an edge the kernel
// cannot make contributes its end point.
std::vector<std::vector<ScreenPoint>> profile_ring_polylines(const geometriekern::Profile& profile,
                                                             const RingView& view, double tolerance_px);

}  // namespace ortval::profil::skizze
