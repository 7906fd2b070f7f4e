#pragma once
// The 3D view's camera and scene flags: plain values that the project's saved view keeps as well.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ortval::app {

// Where the view is swung to: the element's centre (metres), the target height and the distance the view
// frames (metres), and how far the view has moved to it (1 = all the way).
struct OrbitFocus {
  double x = 0, y = 0;
  float height = 0, distance = 4.7f, scale = 1.0f;
};

struct PlanOrbitView {
  float yaw = -0.65f, pitch = 0.69f, zoom = 1.0f;
  float pan_x = 0, pan_y = 0;
  std::optional<OrbitFocus> focus_target;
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
