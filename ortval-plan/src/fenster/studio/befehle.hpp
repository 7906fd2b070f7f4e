#pragma once
// The editor's commands: every user action that is not a click inside a canvas is one `EditorCommand`,
// carried out here on the editor state, whether it came from a key, the command search or a menu.
#include <cstddef>
#include <string>

#include "ortval-plan/src/daten/einstieg/katalog.hpp"
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

using einstieg::Command;
using einstieg::EditorCommand;

// Carries out one command at once; refusals are one status notice and change nothing.
void handle_editor_shortcut(app::EditorState& state, ShellParts shell, const EditorCommand& command);

// The entry window in its start view (`search` false) or its command search, reset and focused.
void open_entry_window(ShellState& shell, bool search);
// The entry window in its start view with the project choice: search text empty, nothing chosen.
void open_start_window(app::EditorState& state, ShellState& shell);

// The refusal of a command whose window this program does not contain yet.
std::string missing_window_text(std::string_view title);

// Tag 54 and the B key: the opening series for the single selected door or window, else `refusal`.
void open_opening_series_for_selection(app::EditorState& state, ShellParts shell, const char* refusal);

// "Bauteiltypen" for the selected wall, door or window and its linked type, else for windows.
void open_type_editor(app::EditorState& state);
// "Ausgabe" on page `tab` (at most 5, the last page asked for by number): refused while a floor-plan order
// or proposal is open, and the page stays where it was.
void open_output_panel(app::EditorState& state, const app::WindowCalls& calls, ProjectWindows& windows,
                       std::size_t tab);

// The floor-plan order or the proposal under review that keeps views and searches closed.
bool floor_plan_order_open(const app::ProjectView& state);

}  // namespace ortval::studio
