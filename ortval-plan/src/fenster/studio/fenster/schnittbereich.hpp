#pragma once
// The section workspace: the tool bar over the section picture or the line editor, and beside it the line's
// coordinates, the selected component's rows and the detail orders of the section.
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::studio {

struct Shell;

struct SectionWorkspace {
  schnitt_ui::SectionViewState view;
};

// The section view's own keys: Esc steps out of line editing or back to the default tool, Pos1 resets
// zoom and pan, D focuses the selected wall or window in the plan (else a notice).
void section_view_keys(app::EditorState& state, const app::WindowCalls& calls, SectionWorkspace& w);
// The workspace right of `left`, from `top` to `bottom`, one frame.
void show_section_workspace(app::EditorState& state, Shell& shell, SectionWorkspace& w, float left, float top,
                            float bottom);

}  // namespace ortval::studio
