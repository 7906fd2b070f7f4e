#pragma once
// The status line's one transient notice, drawn at the lower left of the work area.
#include <chrono>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

// Seconds a notice of that kind stays: 5 for information, 16 for any other kind.
int notice_seconds(std::uint8_t kind);

// Drops an expired notice; true while one is to be drawn at `now`.
bool notice_visible(app::ProjectView& state, std::chrono::steady_clock::time_point now);

void draw_status_notice(app::EditorState& state);

}  // namespace ortval::studio
