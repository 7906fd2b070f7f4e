#pragma once
// The active tool of the plan editor and the resets every tool change goes through, so that a switch
// never leaves a half-drawn step, a stale drag or another tool's panel behind.
#include <cstdint>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

// Back to the empty plan interaction: no press, no selection window, the offset input closed, no
// multiple selection.
void reset_plan_interaction(app::ProjectView& state);

// Makes `tool` active after ending every pending step. Any tool but select clears the single selection;
// any tool but pan leaves the 3D view.
void switch_editor_tool(app::EditorState& state, std::uint8_t tool);

// The section view's line tool is held with the section workspace, a layer above: it installs here how a
// tool switch ends its picking (the picked point and the pending line).
void install_section_picking_end(void (*end_picking)());

// Escape in the plan: the first press ends the pending step, the next returns to selecting.
void return_to_default_tool(app::EditorState& state);

}  // namespace ortval::studio
