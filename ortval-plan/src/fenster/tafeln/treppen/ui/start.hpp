#pragma once
// Entering the stair step of a storey: a new design, the open one kept, or a refusal with a notice while an
// edited design of another storey or a plan order is open; the editor's stair command; the example stair.
#include <cstddef>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::treppen {

// The order text the stair order panel starts with.
inline constexpr const char* default_stair_order =
    "Plane 19 Steigungen. Lass 2100 mm unter der Rohdecke frei und minimiere die Öffnung.";

// Does nothing without a house or on the top storey.
void start_stair_design(app::EditorState& state, const app::WindowCalls& calls, std::size_t storey);

// The stair command: the active storey, at most the second highest, or the storey of an edited design.
void open_stair_window(app::EditorState& state, const app::WindowCalls& calls);

// The example house with its stair from the ground floor and a section line along it, as the unchanged
// baseline, and the stair step open on storey 0.
grundlage::Result<void> load_example_stair(app::EditorState& state, const app::WindowCalls& calls);

}  // namespace ortval::treppen