#pragma once
// After an undo or redo the stair design starts again on the storey it was open for. The stair design's
// start lives in the window layer above the journal, which installs it here.
#include <cstddef>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::journal {

using StairDesignRestart = void (*)(app::EditorState& state, std::size_t storey);
void install_stair_design_restart(StairDesignRestart restart);

}  // namespace ortval::journal
