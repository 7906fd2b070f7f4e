#pragma once
// The shell's one record, owned by the program beside its editor state: a window part that lives as long as
// the window (the shell's own state, the 3D pane, "KI und Konto") and a project part with every window record
// of the open project, started over whenever a project is opened, created or closed.
#include <functional>
#include <memory>

#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

struct Shell {
  struct WindowPart {
    studio::ShellState shell;
    SessionWindows held;
  };
  struct ProjectPart {
    studio::ProjectWindows shell;
    HeldWindows held;
  };

  std::unique_ptr<WindowPart> window = std::make_unique<WindowPart>();
  // Made anew in place at the start of the frame after a project was opened, created or closed, so that it
  // keeps its address.
  std::unique_ptr<ProjectPart> project = std::make_unique<ProjectPart>();
  // Set by the program's window check runs: true while a run is ending its own window.
  std::function<bool()> run_closing;
  // The windows held here as the shell floor's hooks, on this record.
  ShellWindowHooks hooks{*this};
  // What the editor's operations ask of the windows held here, on this record.
  ShellWindowCalls calls{*this};

  // The floor's parts of this record, with its hooks and window calls.
  studio::ShellParts parts();

  Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  ~Shell();
};

// At the frame's start, before anything is drawn: once a project was opened, created or closed since the
// last frame (however often), the project part starts over, the windows of the project left end, and the
// detail work restored with the open project becomes the new windows' own.
void start_project_part_over(Shell& shell, app::ProjectView& view);

}  // namespace ortval::studio
