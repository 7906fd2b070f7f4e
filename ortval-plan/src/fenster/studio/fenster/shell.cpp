#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"

#include <utility>

#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {

namespace {

Shell* bound = nullptr;

void bind(Shell* shell) {
  bound = shell;
}

// For tests and self-tests that draw without a window of the program; ended with the process.
Shell& default_shell() {
  static Shell shell;
  return shell;
}

void bind_default() {
  if (!bound) bind(&default_shell());
}

// Until every caller is handed its window's calls: the bound record's. The section workspace answers only
// once the program installed its windows.
bool section_calls = false;

class BoundCalls final : public app::WindowCalls {
 public:
  bool reopen_section_view(app::EditorState& s) const override {
    return section_calls && bound_shell().calls.reopen_section_view(s);
  }
  void end_section_picking() const override {
    if (section_calls) bound_shell().calls.end_section_picking();
  }
  bool account_order_sent(const app::EditorState& s) const override {
    return bound_shell().calls.account_order_sent(s);
  }
};

const bool calls_installed = (app::install_window_calls([]() -> const app::WindowCalls& {
                                static const BoundCalls calls;
                                return calls;
                              }),
                              true);

}  // namespace

Shell::Shell() = default;
Shell::~Shell() = default;

studio::ShellParts Shell::parts() {
  return {&window->shell, &project->shell, &hooks, &calls};
}

ShellBinding::ShellBinding(Shell& shell) : earlier_(bound) {
  (void)calls_installed;
  bind(&shell);
}

ShellBinding::~ShellBinding() {
  bind(earlier_);
}

void install_section_calls() {
  (void)calls_installed;
  section_calls = true;
}

Shell& bound_shell() {
  bind_default();
  return *bound;
}

void start_project_part_over(Shell& shell, app::ProjectView& view) {
  if (!view.windows_start_over) return;
  view.windows_start_over = false;
  // In place: a reference to the project's windows taken before stays a reference to the current
  // project's windows. The old ones end here, together, before anything of this frame is drawn.
  Shell::ProjectPart left = std::move(*shell.project);
  *shell.project = Shell::ProjectPart{};
  take_restored_detail_work(view, shell.project->held);
}

}  // namespace ortval::studio
