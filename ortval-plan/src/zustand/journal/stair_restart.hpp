#pragma once
// After an undo or redo the stair design starts again on the storey it was open for, and the section view
// opens again for the selection. Both live in the window layer above the journal, which installs them here.
#include <cstddef>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::journal {

using StairDesignRestart = void (*)(app::EditorState& state, std::size_t storey);
void install_stair_design_restart(StairDesignRestart restart);

using SectionViewReopen = void (*)(app::EditorState& state);
void install_section_view_reopen(SectionViewReopen reopen);

}  // namespace ortval::journal
