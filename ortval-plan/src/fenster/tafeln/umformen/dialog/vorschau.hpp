#pragma once
// The transform window's drawing field: the selection before and after the change, the operation's
// handles, and the pointer work that writes the form as typing would.
#include <optional>

#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/umformen/vorschau.hpp"

namespace ortval::umformen {

// Interactive while the values face shows and nothing is pending; read-only otherwise, on a copy of the
// form (with a model order's proposed operation written into it).
void show_transform_preview_pane(TransformWindowState& w, const app::EditorState& editor, float width,
                                 float height);
void show_transform_preview(TransformWindowState& w, float width, float height,
                            const app::EditorState& editor, const TransformSnapshot& snapshot,
                            TransformForm& form, const TransformResult* result, bool interactive);

}  // namespace ortval::umformen
