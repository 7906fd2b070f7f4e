#pragma once
// The opening dialog ("Am Bauteil ändern"): its entry from the selected door or window and the modal
// window drawn each frame while an opening edit exists.
#include <cstdint>

#include "ortval-plan/src/app_zustand/state.hpp"

namespace ortval::greifen {

// Opens the edit of the selected door or window; a refusal goes to the status line.
void start_opening_order(app::EditorState& editor, std::uint32_t opening_id);
// Every frame: staleness, the dialog, and dropping the edit once its close request is set.
void show_opening_dialog(app::EditorState& editor);

}  // namespace ortval::greifen
