#pragma once
// The editor's frame: background results first, then the header, the typed input of the plan field, the
// plan field in the working area, and the status notice, every frame on the UI thread.
#include "ortval-plan/src/app_zustand/state.hpp"

namespace ortval::studio {

void run_editor_frame(app::EditorState& state);

// The header's windows: "Maßbindungen" on the plan as it is now, and "Projektstruktur" on a working copy
// of the structure (a refusal becomes a warning notice). An open window stays as it is.
void open_bindings(app::EditorState& state);
void open_project_structure(app::EditorState& state);

}  // namespace ortval::studio
