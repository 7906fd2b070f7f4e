#pragma once
// How a finished draft reaches the building model: opening the editor for the active storey, the drawing a
// draft makes, the prepared change with its consequences for the bodies, and applying it as one journal
// step once nothing it relied on has moved.
#include <optional>
#include <string>

#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"

namespace ortval::profil::bearbeitung {

using profilbau::find_drawing_storey;

// An editor for the active storey: with an empty order text on its drawing with the greatest key (or a new
// profile without one), with an order text on a new profile in order mode, the text read as a typed command
// into the proposal (or its refusal into the status text). A refusal to open is also posted as the editor's
// status notice.
grundlage::Result<ProfileEditor> open_profile_dialog(app::EditorState& state, const std::string& order_text);

// The drawing the draft stands for, or the draft's fault.
grundlage::Result<Drawing> drawing_of_editing_state(const ProfileEditor& editor);

// The prepared change of drawing `key` (none: a new profile) to `after` (none: a removal); reads only.
grundlage::Result<ProfileChange> check_profile_change(const app::EditorState& state,
                                                      const std::optional<std::string>& key,
                                                      const std::optional<Drawing>& after);

// The review step: the editor's draft (or its removal) checked and held as the editor's pending change.
grundlage::Result<void> prepare_profile_change(ProfileEditor& editor, const app::EditorState& state,
                                               bool removal);

// Installs the prepared change as one model change; refused once the model has moved since the check.
grundlage::Result<void> apply_profile_change(const ProfileChange& change, app::EditorState& state);

}  // namespace ortval::profil::bearbeitung
