#pragma once
// Command starts that work on the current plan, and the command row of the plan side panel. While an open
// proposal or a running floor-plan order stands, the plan on screen is not the plan such a window would
// work on, so the starts refuse.
#include <cstdint>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

// An open proposal or a running floor-plan order.
bool command_busy(const app::ProjectView& state);

// The plan-output window: refused while busy ("Bitte zuerst den Grundrissauftrag abschließen."); else back
// to the default tool with the detail orders view closed and the output view open; false when refused.
bool open_plan_output_window(app::EditorState& state, const app::WindowCalls& calls);

// The start step of the plan-output scenario: the example stair scenario in every case, then the
// plan-output window, refused while busy.
void start_output_order_scenario(app::EditorState& state, const app::WindowCalls& calls);

// What the command row offers for the selection.
struct CommandRowContent {
  bool series{};          // "Bauteilserie · B" for a selected door or window, in place of the offset button
  bool offset_enabled{};  // "Versatz · O" for a selected wall or line
};
CommandRowContent command_row_content(const app::EditorState& state);

// The command a button of the row asks the frame to run.
enum class RowCommand : std::uint8_t { none, opening_series, offset, window_overview };

// The series button refuses while a proposal is open ("Zuerst den Zeichenvorschlag abschließen.", a
// warning) and for a selection that is no longer a door or window ("Eine Tür oder ein Fenster
// auswählen."); the command it returns is then none.
RowCommand series_button_command(app::EditorState& state);

// Draws the row in the current layout; the command of a clicked button.
RowCommand show_command_row(app::EditorState& state);

}  // namespace ortval::studio
