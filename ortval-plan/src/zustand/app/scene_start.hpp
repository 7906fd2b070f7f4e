#pragma once
// The background 3D scene build that `restore_project_view` starts as its last step. The scene is built by
// the window's 3D pane, above this layer: the program installs the pane's starter once before its first
// frame; headless, where none is installed, nothing is started. The starter drops the pane of the view
// before and builds only where the shared GPU state is available.
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

using SceneBuildStarter = void (*)(EditorState&);
void install_scene_build_starter(SceneBuildStarter start);

}  // namespace ortval::app
