#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"

#include <utility>

#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {

namespace {

Shell* bound = nullptr;

void bind(Shell* shell) {
  bound = shell;
  studio::bind_shell_parts(shell ? shell->parts() : studio::ShellParts{});
}

// For tests and self-tests that draw without a window of the program; ended with the process.
Shell& default_shell() {
  static Shell shell;
  return shell;
}

void bind_default() {
  if (!bound) bind(&default_shell());
}

void start_over() {
  Shell& shell = bound_shell();
  shell.project = std::make_unique<Shell::ProjectPart>();
  shell.window = std::make_unique<Shell::WindowPart>();
  bind(&shell);
}

// The floor below asks for the default record when nothing is bound.
const bool record_installed = (studio::install_shell_record({bind_default, start_over, nullptr}), true);

}  // namespace

Shell::Shell() = default;
Shell::~Shell() = default;

studio::ShellParts Shell::parts() {
  return {&window->shell, &project->shell, &hooks, &calls};
}

ShellBinding::ShellBinding(Shell& shell) : earlier_(bound) {
  (void)record_installed;
  bind(&shell);
}

ShellBinding::~ShellBinding() {
  bind(earlier_);
}

Shell& bound_shell() {
  bind_default();
  return *bound;
}

HeldWindows& held_windows() {
  return bound_shell().project->held;
}

void start_project_part_over(Shell& shell, app::ProjectView& view) {
  if (!view.windows_start_over) return;
  view.windows_start_over = false;
  // In place: a reference to the project's windows taken before stays a reference to the current
  // project's windows. The old ones end here, together, before anything of this frame is drawn.
  Shell::ProjectPart left = std::move(*shell.project);
  *shell.project = Shell::ProjectPart{};
}

}  // namespace ortval::studio
