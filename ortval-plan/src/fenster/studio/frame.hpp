#pragma once
// The editor's frame: background results first, then the header, the typed input of the plan field, the
// plan field in the working area, and the status notice, every frame on the UI thread.
#include <algorithm>
#include <functional>
#include <string>

#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/strip.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

// `shell` is what the frame draws and changes of the shell's record, `calls` reach the windows the shell
// holds for the operations the frame carries out.
void run_editor_frame(app::EditorState& state, ShellParts shell, const app::WindowCalls& calls);

// The editor's top bar and, below it, one central panel that draws `body`: the frame of a measuring run
// that shows a single window in the editor's place.
void show_central_panel(app::EditorState& state, ShellParts shell, const std::function<void()>& body);

// The header's windows: "Maßbindungen" on the plan as it is now, and "Projektstruktur" on a working copy
// of the structure (a refusal becomes a warning notice). An open window stays as it is.
void open_bindings(app::EditorState& state, ShellParts shell);
void open_project_structure(app::EditorState& state, ShellParts shell);

// While the building model is shown, the detail assistant strip sits above the order bar.
inline constexpr float detail_strip_height = 48;

// Whether the plan's side panel is shown this frame: held open by a proposal or a pick, else by the
// setting of "Eigenschaften", automatic at first.
bool side_panel_wanted(const app::EditorState& state, const ShellState& shell);

// The plan's side panel is 340 points wide, 300 when the room beside the navigation is below 920 points; it
// ends above the assistant and hint bars.
inline float plan_side_panel_width(float usable_width) {
  return usable_width < 920 ? 300 : 340;
}

// The dimension-bindings window: the screen less 110 by 122 points, within 715 to 1170 by 350 to 720.
inline float bindings_window_width(float screen_width) {
  return std::clamp(screen_width - 110, 715.0f, 1170.0f);
}
inline float bindings_window_height(float screen_height) {
  return std::clamp(screen_height - 122, 350.0f, 720.0f);
}

// "Lokale Sicherung prüfen · " and the local backup's problem, shown atop the plan's side panel while
// there is one; empty otherwise.
std::string backup_warning_text(const app::Session& state);

}  // namespace ortval::studio
