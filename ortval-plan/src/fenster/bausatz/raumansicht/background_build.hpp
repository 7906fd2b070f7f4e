#pragma once
// The scene build started in the background once an opened project's view is restored, before the 3D pane
// is first drawn: the pane takes the built scene from its channel when it is shown.
#include <memory>
#include <optional>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

struct ImGuiContext;

namespace ortval::raumansicht {

struct SceneWindow;

// Makes the editor's pane in `pane` when it has none and starts its full scene build on a "CAD-3D" thread
// from a copy of the model. Nothing happens without the shared GPU state of `gui` (none: the current
// context), while a build of the pane is on its way, or for a pane that failed.
void start_background_scene_build(app::EditorState& state, std::optional<std::shared_ptr<SceneWindow>>& pane,
                                  ImGuiContext* gui = nullptr);

}  // namespace ortval::raumansicht