#pragma once
// The orthographic camera of the 3D views, fitted to a scene for a yaw, a pitch and a picture size.
#include <cstdint>

#include "ortval-plan/src/modell/raum/scene.hpp"

namespace ortval::raum {

// Screen x = (right · P) × scale + cx, screen y = (down · P) × scale + cy; depth · P grows towards the
// viewer.
struct OrthoView {
  Vec3 right, down, depth;
  float cx{}, cy{}, scale{};
};

// The scene's extent fills 85 % of the picture in its tighter direction, centred; pitch clamped to
// 0.06 … π/2.
OrthoView fit_view_bounds(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                          std::uint64_t height);

// Zoom about the picture centre and pan by fractions of its size; zoom 1 with pan 0 keeps the fit.
void apply_view_zoom_pan(OrthoView& view, float width, float height, float zoom, float pan_x, float pan_y);

}  // namespace ortval::raum
