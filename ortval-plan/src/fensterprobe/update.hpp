#pragma once
// The application's frame function: the steps of unattended runs around the editor frame.
#include "ortval-plan/src/app_zustand/state.hpp"

namespace ortval::fensterprobe {

void update_app_frame(app::EditorState& state);

}  // namespace ortval::fensterprobe
