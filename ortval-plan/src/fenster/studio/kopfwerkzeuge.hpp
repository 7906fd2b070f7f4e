#pragma once
// Pieces of the workspace heading rows, each laid out from the right edge of the row: the tool group of
// the section and detail workspaces: detail orders, redo, undo, "KI parallel".
#include <cstdint>
#include <functional>

#include "ortval-plan/src/zustand/app/zustand/state_fwd.hpp"

namespace ortval::studio {

// A 32 × 30 button with the "undo" or "redo" icon, enabled while its stack holds a step; a click undoes
// or redoes one step.
void show_undo_redo_button(app::EditorState& state, bool redo, const char* hover);

// The switch of automatic detailing, "KI parallel".
void auto_detailing_panel(app::EditorState& state);

// From the right edge of the current row: the detail-orders button that `orders_button` draws (130 points;
// none without it), redo, undo and, when more than 114 (section) or 111 (detail) points are left between
// the row's position at the call plus `reserved` and the group, "KI parallel". Returns the x of the
// group's left end, in window coordinates.
float show_header_tools(app::EditorState& state, const std::function<void()>& orders_button = {},
                        float reserved = 0);
float show_detail_header_tools(app::EditorState& state, const std::function<void()>& orders_button = {},
                               float reserved = 0);

}  // namespace ortval::studio
