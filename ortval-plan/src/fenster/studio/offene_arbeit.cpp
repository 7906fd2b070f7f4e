/*
 * Decides in one pass over the editor state and the shell's project windows whether unapplied work
 * is held, and stops at the first hit. The small predicates settle what counts as work: for
 * several windows being open is not enough, and they must also hold a proposal, typed text or
 * values that differ from a stored state. The windows of the module above are asked through the
 * shell's hooks. Nothing is written along the way.
 */
#include "ortval-plan/src/fenster/studio/offene_arbeit.hpp"

#include <cmath>

#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Folds both kinds of absence, an empty slot and a slot holding a null pointer, into one null
// pointer, so that callers test once. The slot keeps ownership; use the pointer only while the
// window is still held there.
template <class T>
const T* boxed(const std::optional<std::shared_ptr<T>>& slot) {
  return slot && *slot ? slot->get() : nullptr;
}

// The negated "within" form is deliberate: each comparison with NaN is false, so NaN comes out as
// moved, which a plain `> 1e-9` would miss. A difference of 5e-10 is not a move.
bool moved(double now, double stored) {
  return !(std::abs(now - stored) <= 1e-9);
}

bool opening_work(const greifen::OpeningEdit& e) {
  return e.proposal || e.taken || e.entry_active || opening_measures_moved(e.values, e.context.prior);
}

// A request of spaces, tabs or line breaks alone is no work, whereas a proposed command counts
// whatever the text says.
bool join_work(const verbinden::WallJoinState& j) {
  return j.is_open && (j.proposed_command || !blank(j.request_text));
}

}  // namespace

// Height has no test of its own but shows through the head: sill 0.9 with height 1.2 changed to
// 1.3 moves the head from 2.1 to 2.2.
bool opening_measures_moved(const greifen::Size& now, const greifen::Size& stored) {
  return moved(now.width, stored.width) || moved(now.left, stored.left) || moved(now.sill, stored.sill) ||
         moved(now.sill + now.height, stored.sill + stored.height);
}

bool has_open_drafts(const app::EditorState& s, ShellParts shell) {
  const ProjectWindows& windows = *shell.project;
  // The services preview keeps no copy of the network it came from, so an open one always counts.
  if (s.project_view.services_preview_open) return true;
  if (s.session.canvas_edit_running || s.project_view.storeys_edit_open ||
      s.project_view.pending_storey_inputs)
    return true;
  if (s.project_view.plan_interaction.offset.active() || s.project_view.placement) return true;
  if (const auto* j = boxed(windows.wall_join); j && join_work(*j)) return true;
  if (s.project_view.dialogs.room_data && raeume::has_unsaved_input(*s.project_view.dialogs.room_data))
    return true;
  // A draft whose summary already changes the model when it opens counts only once its key differs
  // from the one it was opened with.
  if (const auto* t = boxed(s.project_view.type_draft);
      t && t->summary && t->summary->changes_model && t->summary_key != t->opened_key)
    return true;
  if (const auto* b = boxed(windows.bindings_window); b && b->pending.editing) return true;
  if (windows.site_dialog.open && windows.site_dialog.pending_entry) return true;
  if (shell.hooks().holds_work(s)) return true;
  if (const auto* d = boxed(windows.structure_dialog); d && !(d->structure == d->baseline)) return true;
  if (const auto* t = boxed(windows.transform_window); t && umformen::transform_window_has_changes(*t))
    return true;
  if (const auto* o = boxed(windows.opening_edit); o && opening_work(*o)) return true;
  if (windows.phase_dialog.changed) return true;
  if (s.session.jobs.plan_output_running || s.session.jobs.assistant_reply) return true;
  if (s.project_view.open_proposal || s.project_view.assistant_order) return true;
  if (s.project_view.dialogs.storey_removal) return true;  // a deletion waiting for its confirmation
  // Returns in both directions, so a test added below this line would be skipped whenever a stair
  // design is open.
  if (s.project_view.stair_design) return !treppe::stair_design_unchanged(*s.project_view.stair_design);
  return false;
}

}  // namespace ortval::studio
