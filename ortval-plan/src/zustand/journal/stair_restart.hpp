#pragma once
// After an undo or redo the stair design starts again on the storey it was open for. It lives in the window
// layer above the journal, which installs it here; the section view reopens through app::reopen_section_view.
#include <cstddef>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::journal {

using StairDesignRestart = void (*)(app::EditorState& state, std::size_t storey);
void install_stair_design_restart(StairDesignRestart restart);

}  // namespace ortval::journal
