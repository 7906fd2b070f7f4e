#pragma once
// The application's frame function: the steps of unattended runs around the editor frame.
#include <string>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::fensterprobe {

// One frame of the program's window on the editor state and the shell's record the entry owns.
void update_app_frame(app::EditorState& state, studio::Shell& shell);

// Ends the process in the middle of a frame: the text on the error output, then the exit code, without the
// exit handlers, so that window threads still running cannot meet objects static destruction tore down.
[[noreturn]] void end_run_process(int exit_code, const std::string& text);

}  // namespace ortval::fensterprobe
