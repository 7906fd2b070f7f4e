#pragma once
// The editor's frame: background results first, then the header, the working area, and the status
// notice, every frame on the UI thread.
#include "ortval-plan/src/app/state.hpp"

namespace ortval::studio {

void run_editor_frame(app::EditorState& state);

// Fits the shown items into the work area: centre and scale. Nothing happens without items or area.
void fit_plan_into(app::EditorState& state, const app::Rect& area);

}  // namespace ortval::studio
