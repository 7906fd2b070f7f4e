#pragma once
// Pieces of the workspace heading rows, each laid out from the right edge of the row: the tool group of
// the section and detail workspaces: detail orders, redo, undo, "KI parallel".
#include <cstdint>
#include <functional>

#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

// A 32 × 30 tool button with the "undo" or "redo" icon, enabled while `allowed` and its stack holds a
// step; a click undoes or redoes one step.
void show_undo_redo_button(app::EditorState& state, const app::WindowCalls& calls, bool redo,
                           const char* hover, bool allowed = true);

// The tool bar's undo and redo, "Rückgängig   Strg+Z" and "Wiederholen   Strg+Y", usable while `enabled`.
void undo_redo_buttons(app::EditorState& state, const app::WindowCalls& calls, bool enabled);

// The right end of the tool bar: "Profile", which opens the profile sketch while editing is `enabled`,
// and the "Raumflächen" switch of the floor plan's room stamps.
void show_tool_bar_end(app::EditorState& state, ShellParts shell, bool enabled);

// The workspace row's side-panel controls for a row `width` points wide: "Eigenschaften" ("Daten" below
// 640) switches the side panel explicitly, unless it is held open or a full-width mode is shown; then the
// detail orders' status button and, with `full_row`, "KI parallel", each while room is left. Each piece
// leaves the row open for the next item.
void side_panel_header_controls(app::EditorState& state, ShellParts shell, float width, bool full_row);

// The switch of automatic detailing, "KI parallel".
void auto_detailing_panel(app::EditorState& state);

// From the right edge of the current row: the detail-orders button that `orders_button` draws (130 points;
// none without it), redo, undo and, when more than 114 (section) or 111 (detail) points are left between
// the row's position at the call plus `reserved` and the group, "KI parallel". Returns the x of the
// group's left end, in window coordinates.
float show_header_tools(app::EditorState& state, const app::WindowCalls& calls,
                        const std::function<void()>& orders_button = {}, float reserved = 0);
float show_detail_header_tools(app::EditorState& state, const app::WindowCalls& calls,
                               const std::function<void()>& orders_button = {}, float reserved = 0);
// The width the group takes at least, with the spacing before it: the detail-orders button when there is
// one, redo and undo ("KI parallel" only comes where room is left).
float header_tools_width(bool orders_button);

}  // namespace ortval::studio
