#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"

#include <utility>

#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {

Shell::Shell() = default;
Shell::~Shell() = default;

studio::ShellParts Shell::parts() {
  return {&window->shell, &project->shell, &hooks, &calls};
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
