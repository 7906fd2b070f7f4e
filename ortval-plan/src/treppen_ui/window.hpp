#pragma once
// The stair workspace as the editor frame lays it out: the bar with the storey and the actions, the plan
// pane beside the longitudinal section, the figure strip and the side panel.
#include <imgui.h>

#include "ortval-plan/src/app_zustand/state.hpp"

namespace ortval::treppen_ui {

// False when the workspace cannot be shown (no design, no building of two storeys, a design past the top):
// the stair view is then closed and its design dropped.
bool show_stair_workspace(app::EditorState& state, ImVec2 position, ImVec2 size);

// The side panel's width for a window width: 0.247 of it, within 298 … 370 points.
float stair_side_panel_width(float window_width);

// Leaves the stair step: the design is dropped and the editor returns to its default tool.
void close_stair_design(app::EditorState& state);

}  // namespace ortval::treppen_ui
