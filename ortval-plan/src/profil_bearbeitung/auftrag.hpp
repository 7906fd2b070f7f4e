#pragma once
// The editor's free-text order through the local model: started on a worker, stopped at once by the user,
// and taken in by the dialog's per-frame step, which drops an answer to an order text or model that
// changed meanwhile.
#include <functional>

#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/profil_bearbeitung/editor.hpp"

namespace ortval::profil::bearbeitung {

// An order still running is stopped first. `repaint` is called by the worker when it has answered.
void start_profile_order(ProfileEditor& editor, const app::EditorState& state, std::function<void()> repaint);
// The answer can no longer reach the editor; the worker may finish its current request.
void stop_profile_order(ProfileEditor& editor);
// The per-frame step: true while the order still runs (the caller repaints in 150 ms).
bool poll_profile_order(ProfileEditor& editor, app::EditorState& state);

}  // namespace ortval::profil::bearbeitung
