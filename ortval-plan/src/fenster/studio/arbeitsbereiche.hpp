#pragma once
// The editor's eleven workspaces in three groups, which one counts as active for the open windows, how
// wide the navigation is, and what choosing a workspace opens.
#include <cstdint>
#include <string_view>

#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

struct Workspace {
  std::string_view group, id, label;
};

// The identifier of the workspace the open windows belong to; "entwurf" when none claims it.
std::string_view active_workspace(const app::EditorState& state, ShellParts shell);

// Navigation mode 0 automatic, 1 expanded, 2 symbols only, 3 hidden; `full_width` while a full-width mode
// is open. The bar's width: 224 expanded, 72 symbols only, 0 none.
float navigation_width(std::uint8_t mode, float window_width, bool full_width);
// A full-width mode is open: services, plan output, detail editor, stair window or section view.
bool full_width_mode(const app::EditorState& state);

// The navigation mode the setting "Auto", "Text", "Symbole" or "Aus" stands for.
std::uint8_t navigation_mode_code(const app::EditorView& state);

// Whether the side panel beside the plan is shown on a screen `width` pixels wide. `setting` 0 off, 1 on,
// 2 automatic: then only while there is room beside the rail and something to show.
bool right_panel_visible(const app::EditorState& state, float width, std::uint8_t setting = 2);

// Opens the workspace's window or view; a workspace whose window this program lacks is refused.
void choose_workspace(app::EditorState& state, ShellParts shell, std::string_view id);

// The workspace choice of the header: the active label, the groups and their entries.
void show_workspace_choice(app::EditorState& state, ShellParts shell);

}  // namespace ortval::studio
