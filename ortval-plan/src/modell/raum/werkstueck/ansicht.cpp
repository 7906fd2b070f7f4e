/*
 * Changes the workpiece view's camera and section height in response to input, and derives the
 * bounds its flat drawings are fitted to. The section height is stored as a fraction of the body's
 * height, so it keeps its relative place when the body changes.
 */
#include "ortval-plan/src/modell/raum/werkstueck/ansicht.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Geometriekern/src/profil/eigenschaften.hpp"

namespace ortval::raum::werkstueck {

void zoom_workpiece_camera(WorkpieceCamera& c, float scroll, float cx, float cy) {
  if (!(std::abs(scroll) > 0.01f)) return;
  // The exponential makes equal scrolls up and down cancel, away from the limits.
  const float zoom = std::clamp(c.zoom * std::exp(scroll / 235), 0.35f, 100.0f);
  // Taken from the clamped zoom, so at a limit the pan stays put. Doubling the zoom with pan 0 and
  // pointer at 100 moves the pan to -100.
  const float k = zoom / c.zoom;
  c.pan_x = cx - (cx - c.pan_x) * k;
  c.pan_y = cy - (cy - c.pan_y) * k;
  c.zoom = zoom;
}

void drag_workpiece_camera(WorkpieceView& v, float dx, float dy, bool shift) {
  if (v.mode == 0 && !shift) {
    v.camera.yaw += dx * 0.009f;
    v.camera.pitch = std::clamp(v.camera.pitch + dy * 0.009f, 0.06f, 1.57f);
  } else {
    v.camera.pan_x += dx;
    v.camera.pan_y += dy;
  }
}

const char* workpiece_mode_label(const WorkpieceView& v) {
  if (v.mode != 0) return "Kontur";
  return v.preview && v.preview->gpu_scene ? "GPU" : "3D";
}

double section_height_mm(const WorkpieceView& v) {
  return (v.values.bottom + v.values.span * v.section_fraction) * 1000;
}

void set_section_height_mm(WorkpieceView& v, double mm) {
  // A body without height keeps its fraction: any height is its one level.
  if (!(v.values.span > 0) || !std::isfinite(mm)) return;
  v.section_fraction = std::clamp((mm / 1000 - v.values.bottom) / v.values.span, 0.0, 1.0);
}

geometriekern::Bounds cross_section_bounds(const WorkpieceView& v, std::optional<double>& axis) {
  geometriekern::Bounds bounds = v.values.bounds;
  axis.reset();
  if (v.axis_distance) {
    // The axis lies left of the profile, so a positive distance widens the bounds to include it.
    axis = bounds.min_x - *v.axis_distance;
    bounds.min_x = std::min(bounds.min_x, *axis);
  }
  return bounds;
}

std::optional<geometriekern::Bounds> section_face_bounds(std::span<const geometriekern::Profile> faces,
                                                         std::vector<geometriekern::Profile>& counted) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  geometriekern::Bounds b{inf, inf, -inf, -inf};
  counted.clear();
  for (const auto& face : faces) {
    auto props = geometriekern::profil::compute_profile_properties(face);
    // A face without computable properties is left out of both results, which therefore describe
    // the same faces.
    if (!props) continue;
    b = {std::min(b.min_x, props->bounds.min_x),
         std::min(b.min_y, props->bounds.min_y),
         std::max(b.max_x, props->bounds.max_x),
         std::max(b.max_y, props->bounds.max_y)};
    counted.push_back(face);
  }
  if (counted.empty()) return std::nullopt;
  return b;
}

}  // namespace ortval::raum::werkstueck
