#pragma once
// The heading row of the stair panel: "Treppe", the storey pair of the stair (offered only while the
// working stair is the stored one and nothing else holds it) and the state of the stair being edited.
#include <string>

#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::treppen {

// The working stair came from the local model's proposal.
bool stair_from_assistant(const treppe::StairDesign& design);

// Not marked for removal, unchanged, and no stair order running.
bool stair_pair_choice_enabled(const treppe::StairDesign& design, const app::Session& state);

// "Rückbau", "KI-Entwurf", "Modellstand" or "Vorschau", by the first that applies.
std::string stair_state_label(const treppe::StairDesign& design);

// Draws the row, the cube "3D-Modell" at its right end; choosing another pair starts the design of that
// pair's lower storey. True when the cube asks for the adopted state in the 3D view.
bool show_stair_panel_header(app::EditorState& state, const app::WindowCalls& calls);

}  // namespace ortval::treppen