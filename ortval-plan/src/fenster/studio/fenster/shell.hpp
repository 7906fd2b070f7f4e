#pragma once
// The shell's one record, owned by the program beside its editor state: a window part that lives as long as
// the window (the shell's own state, the 3D pane, "KI und Konto") and a project part with every window record
// of the open project, started over whenever a project is opened, created or closed.
#include <memory>

#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"

namespace ortval::studio_fenster {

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
  // Made anew in place when a project is opened, created or closed, so that it keeps its address.
  std::unique_ptr<ProjectPart> project = std::make_unique<ProjectPart>();
  // What the project part held until the last start-over: a window or job still at work on it in this frame
  // keeps its objects until the next frame starts.
  std::unique_ptr<ProjectPart> left;

  Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  ~Shell();
};

// Makes `shell` the record the window layer draws for as long as the binding lives, and the earlier one again
// after it.
class ShellBinding {
 public:
  explicit ShellBinding(Shell& shell);
  ShellBinding(const ShellBinding&) = delete;
  ShellBinding& operator=(const ShellBinding&) = delete;
  ~ShellBinding();

 private:
  Shell* earlier_;
};

// The bound record; while none is bound, the process's default record.
Shell& bound_shell();
// Starts the bound record's project part over; the project's own start-over calls it.
void start_project_part_over();
// Ends the project part left by the last start-over.
void end_left_project_windows();

}  // namespace ortval::studio_fenster
