#pragma once
// The plan a plain start shows, which the window probe also tours.
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::fensterprobe {

// The example house with its stair on the plan, default tool, inspector on item 21, plan fitted, its
// services nodes and room book filled, the whole the unchanged baseline.
void prepare_default_start_plan(app::EditorState& state, const app::WindowCalls& calls);

}  // namespace ortval::fensterprobe
