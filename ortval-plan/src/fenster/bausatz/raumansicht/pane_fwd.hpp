#pragma once
// The 3D pane by name only, for headers that hold or hand on a pane without drawing it.

namespace ortval::raumansicht {
struct SceneWindow;
}  // namespace ortval::raumansicht
