#pragma once
// The editor's orders: the example texts, the free-text order through the local model (started on a
// worker, stopped at once by the user, taken in by the dialog's per-frame step, which drops an answer to an
// order text or model that changed meanwhile), a dictated text, and the offer an order leaves, adopted as
// the draft or discarded.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "ortval-plan/src/zustand/editor/dictation.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"

namespace ortval::profil::bearbeitung {

inline constexpr std::string_view kExactExample =
    "Rechteck 6000 x 5000 mm ab X 0 Y 0, Schacht 1300 mm bei X 2000 Y 2000";
inline constexpr std::string_view kExtensionExample =
    "Anbau 4,25 m × 280 cm ab X 200 mm Y 3800 mm bei 17,5 Grad UK 1120 mm";
inline constexpr std::string_view kFreeExample =
    "Alle Maße in mm. Zeichne ein Rechteck mit 6000 Breite und 5000 Tiefe. Anfang bei X 0 Y 0. Der runde "
    "Schacht hat 1300 Durchmesser. Sein Mittelpunkt liegt bei X 2000 Y 2000.";

// The order line and its buttons take input: no dictation, no order running, no offer waiting.
bool order_input_enabled(const ProfileEditor& editor);
// "Mit lokaler KI planen": also not for an extension command, which is read directly.
bool model_order_enabled(const ProfileEditor& editor);
// The note under "Mit lokaler KI planen".
std::string model_order_note(const ProfileEditor& editor);
// "Lokale KI · 12 s".
std::string running_order_text(const ProfileEditor& editor, std::chrono::steady_clock::time_point now);

// "Mit lokaler KI planen": a text the order rules refuse starts nothing. An order still running is stopped
// first.
void start_model_order(ProfileEditor& editor, const app::EditorState& state);
// "Auftrag stoppen": the answer can no longer reach the editor; the worker may finish its current request.
void stop_model_order(ProfileEditor& editor);
// The per-frame step: true while the order still runs (the caller repaints in 150 ms).
bool poll_profile_order(ProfileEditor& editor, app::Session& state);

// A finished dictation: its text is appended to the order, an error becomes the status; any offer goes.
void take_dictation_result(ProfileEditor& editor, const grundlage::Result<std::string>& result);

// "Diktieren": starts the editor's one dictation for the order line unless one runs; `dictation_running`
// tells whether it now listens for this editor.
bool start_order_dictation(ProfileEditor& editor, app::EditorState& state, const app::WindowCalls& calls);
// The frame's step for the open profile dialog: a dictation it started ends in its order line.
void take_profile_dictation(ProfileEditor& editor, app::Session& state);

// "Als Entwurf": the checked offer replaces the draft's shape as one history step.
grundlage::Result<void> adopt_offer(ProfileEditor& editor);
// "Verwerfen": the offer goes, the draft stays.
void discard_offer(ProfileEditor& editor);

}  // namespace ortval::profil::bearbeitung
