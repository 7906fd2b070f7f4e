#pragma once
// "Lokal priorisieren" started from the editor: the editor's assistant slots decide whether the local agent
// is free, and the editor's local model service (when one runs) serves the rating.
#include "ortval-plan/src/zustand/analyse/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::analyse {

// Any of the editor's assistant orders running: drawing order or its reply, detail, stair or output order.
bool assistant_slots_busy(const app::EditorState& state);

// Nothing unless 1 to 24 changes are listed and no rating runs; with a busy slot only the notice
// "Der lokale Agent ist beschäftigt."; else one rating job on copies of the changes.
void start_local_prioritisation(AnalysisWindow& window, const app::EditorState& state);

}  // namespace ortval::analyse
