#pragma once
// The 3D view's camera and scene flags: plain values that the project's saved view keeps as well.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ortval::app {

struct PlanOrbitView {
  float yaw = -0.65f, pitch = 0.69f, zoom = 1.0f;
  float pan_x = 0, pan_y = 0;
  std::optional<std::array<double, 3>> focus_target;
  bool zoom_set = false;  // the zoom value's companion flag
};

struct View3d {
  bool scene_built = false;
  bool build_waiting = false;
  std::uint64_t scene_revision = 0;
  std::vector<std::string> pending_updates;
  PlanOrbitView camera;
  float storey_spacing_m = 0;
  bool spacing_on = true;
  bool show_roof = true;
  bool single_storey = false;  // only the active storey is shown
};

}  // namespace ortval::app
