#pragma once
// The section view opens again through its own command after a storey switch. The command works on the
// section workspace that the window layer holds, above this layer: the program installs it once; headless,
// where none is installed, the view only keeps its open flag.
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

using SectionViewReopen = void (*)(EditorState& state);
void install_section_view_reopen(SectionViewReopen reopen);
// Opens the section view for the current selection; true when a command was installed.
bool reopen_section_view(EditorState& state);

}  // namespace ortval::app
