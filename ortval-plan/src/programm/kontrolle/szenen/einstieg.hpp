#pragma once
// What the program entry hands to the window check runs beside its own hooks: the scenarios that act on
// the workspaces the window holds, and the detail editor's orders kept there.
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::kontrolle {

// `hooks` with the sheet and architecture scenarios, the junction run and the held detail editor filled
// in, each acting on the windows of `shell`; a hook already set stays.
CheckRunHooks with_entry_hooks(CheckRunHooks hooks, studio::Shell& shell);

}  // namespace ortval::kontrolle
