#pragma once
// The window's one editor state with its defaults, and the look it installs on the GUI context.
#include <memory>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

struct ImGuiContext;

namespace ortval::studio {

// Colours and look on the context (fonts are in its atlas already) and the brand images as its named
// textures (a build fault becomes a warning notice), then the defaults: the example
// plan on the active storey and the inspector on item 18. Built on the heap: the record is large.
std::unique_ptr<app::EditorState> new_editor_state(ImGuiContext* gui);

}  // namespace ortval::studio
