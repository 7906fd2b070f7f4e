#pragma once
// The question before the project is replaced, the window closes or the project is saved: does any tool
// still hold work that is not in the model?
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/modell/greifen/pruefung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

// True at the first dialog or pending order that holds unapplied work. Changes nothing.
bool has_open_drafts(const app::EditorState& state, ShellParts shell);

// The opening grips' measures moved from the stored ones: width, left or sill by more than 1e-9 m, or the
// head (sill + height) by more than 1e-9 m; a NaN always counts as moved.
bool opening_measures_moved(const greifen::Size& now, const greifen::Size& stored);

}  // namespace ortval::studio
