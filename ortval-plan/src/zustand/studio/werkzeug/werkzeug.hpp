#pragma once
// The active tool of the plan editor and the resets every tool change goes through, so that a switch
// never leaves a half-drawn step, a stale drag or another tool's panel behind.
#include <cstdint>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

// Back to the empty plan interaction: no press, no selection window, the offset input closed, no
// multiple selection.
void reset_plan_interaction(app::ProjectView& state);

// Makes `tool` active after ending every pending step, the section view's picking among them through the
// window calls (its line tool is held with the section workspace, a layer above). Any tool but select
// clears the single selection; any tool but pan leaves the 3D view.
void switch_editor_tool(app::EditorState& state, const app::WindowCalls& calls, std::uint8_t tool);

// Escape in the plan: the first press ends the pending step, the next returns to selecting.
void return_to_default_tool(app::EditorState& state, const app::WindowCalls& calls);

}  // namespace ortval::studio
