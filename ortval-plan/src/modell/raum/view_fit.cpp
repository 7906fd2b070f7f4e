/*
 * Builds an orthographic camera in two steps: the fit projects the scene's extent points onto the
 * screen axes and derives scale and centre, then zoom and pan adjust that result.
 */
#include "ortval-plan/src/modell/raum/view_fit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ortval-plan/src/modell/raum/navigation_scene.hpp"

namespace ortval::raum {

OrthoView fit_view_bounds(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                          std::uint64_t height) {
  const float sy = std::sin(yaw), cy = std::cos(yaw);
  const float p = std::clamp(pitch, 0.06f, 1.5707964f);
  const float sp = std::sin(p), cp = std::cos(p);
  OrthoView v;
  v.right = {cy, -sy, 0};
  v.down = {sy * sp, cy * sp, -cp};
  v.depth = {sy * cp, cy * cp, sp};
  constexpr float inf = std::numeric_limits<float>::infinity();
  float x0 = inf, x1 = -inf, y0 = inf, y1 = -inf;
  for_each_extent_point(scene, [&](Vec3 q) {
    const float a = v.right.x * q.x + v.right.y * q.y + v.right.z * q.z;
    const float b = v.down.x * q.x + v.down.y * q.y + v.down.z * q.z;
    // A NaN coordinate is skipped per axis, so it cannot spoil the bounds.
    if (!std::isnan(a)) {
      x0 = std::min(x0, a);
      x1 = std::max(x1, a);
    }
    if (!std::isnan(b)) {
      y0 = std::min(y0, b);
      y1 = std::max(y1, b);
    }
  });
  // Without a usable point x0 is still infinite; a 10 × 6 extent stands in. At 960 × 600 that
  // gives min(96, 100) × 0.85 = 81.6.
  if (std::isinf(x0) || std::isnan(x0)) {
    x0 = -5, x1 = 5, y0 = -3, y1 = 3;
  }
  const float w = float(width), h = float(height);
  v.scale = std::min(w / std::max(x1 - x0, 0.001f), h / std::max(y1 - y0, 0.001f)) * 0.85f;
  v.cx = (w - (x0 + x1) * v.scale) * 0.5f;
  v.cy = (h - (y0 + y1) * v.scale) * 0.5f;
  return v;
}

void apply_view_zoom_pan(OrthoView& v, float w, float h, float zoom, float pan_x, float pan_y) {
  if (zoom == 1.0f && pan_x == 0.0f && pan_y == 0.0f) return;
  // The centre's offset grows with the zoom: w = 960, cx = 500, zoom 2 and no pan give 480 + 20 ×
  // 2 = 520.
  v.cx = w * pan_x + w / 2 + (v.cx - w / 2) * zoom;
  v.cy = h / 2 + (v.cy - h / 2) * zoom + h * pan_y;
  v.scale *= zoom;
}

}  // namespace ortval::raum
