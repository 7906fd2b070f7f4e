#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"

#include "ortval-plan/src/fenster/bausatz/raumansicht/background_build.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensterdetailsfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/schnittbereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/kontoauftrag.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/ansicht.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {

bool ShellWindowCalls::output_edit_open() const {
  const HeldWindows& w = shell_.project->held;
  return w.output && ausgabe::ui::plan_output_proposal_open(w.output->order);
}

// The reviews of vanished elements go; once none is left and nothing is queued or running, a
// "Fensterdetails" kept hidden for them is not brought back either.
void ShellWindowCalls::prune_open_details(app::EditorState& s) const {
  HeldWindows& w = shell_.project->held;
  if (w.detail && !detail_ui::prune_open_details(*w.detail, s.document.model, s.document.items)) return;
  const bool idle = !w.detail_run.running && s.project_view.detail_orders.queue.empty();
  if (w.window_details && !w.window_details->shown && idle) w.window_details.reset();
}

// The wall tool. The view shown stays, as undo keeps it: the model view's storey strip goes on offering the
// new storey's removal.
void ShellWindowCalls::take_up_drawing_tool(app::EditorState& s) const {
  const bool three_d = s.view.three_d_mode;
  const app::ViewFlags kept = s.view.views;
  studio::switch_editor_tool(s, *this, std::uint8_t(gebaeude::Kind::wall));
  s.view.three_d_mode = three_d;
  s.view.views.plan_output_view = kept.plan_output_view;
  s.view.views.services_view = kept.services_view;
}

void ShellWindowCalls::restart_stair_design(app::EditorState& s, std::size_t storey) const {
  treppen::start_stair_design(s, *this, storey);
}

// A restored view starts on a fresh pane: the scene of the view before is dropped.
void ShellWindowCalls::start_scene_build(app::EditorState& s) const {
  auto& pane = shell_.window->shell.scene_window;
  pane.reset();
  raumansicht::start_background_scene_build(s, pane);
}

// From an open, a new project or a close to the next frame's start the held windows are still the project
// left's: the backup takes what the new windows will start with (the restored detail work, else none), never
// the left project's orders under the new project's name.
detail::auftraege::Snapshot ShellWindowCalls::collect_detail_work(const app::EditorState& s) const {
  if (s.project_view.windows_start_over || s.project_view.detail_orders.restored)
    return collect_starting_detail_work(s);
  return studio::collect_detail_work(s, shell_.project->held);
}

void ShellWindowCalls::restore_detail_work(app::EditorState& s, detail::auftraege::Snapshot tasks) const {
  restore_detail_orders(s, std::move(tasks));
}

bool ShellWindowCalls::reopen_section_view(app::EditorState& s) const {
  HeldWindows& w = shell_.project->held;
  if (!w.section) w.section = std::make_unique<SectionWorkspace>();
  schnitt_ui::open_section_view(s, *this, w.section->view);
  return true;
}

void ShellWindowCalls::end_section_picking() const {
  if (HeldWindows& w = shell_.project->held; w.section) schnitt_ui::end_line_editing(w.section->view);
}

bool ShellWindowCalls::account_order_sent(const app::EditorState&) const {
  return studio::account_order_sent(shell_.project->shell);
}

}  // namespace ortval::studio
