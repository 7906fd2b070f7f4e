#pragma once
// The shell's record parts by name, for the floor's headers that take them as arguments.

namespace ortval::studio {

struct ShellState;
struct ProjectWindows;
class WindowHooks;
struct ShellParts;

}  // namespace ortval::studio
