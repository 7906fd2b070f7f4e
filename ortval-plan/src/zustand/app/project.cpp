#include "ortval-plan/src/zustand/app/project.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/storey_swap.hpp"
#include "ortval-plan/src/modell/identitaet/erneuerung/renewal.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::app {

const Items& shown_items(const EditorState& state) {
  if (state.project_view.open_proposal && !state.project_view.show_before)
    return state.project_view.open_proposal->items;
  return state.document.items;
}

void show_status_notice(EditorState& state, std::string text, std::uint8_t kind) {
  state.project_view.status_notice = StatusNotice{std::move(text), kind, std::chrono::steady_clock::now()};
}

void invalidate_3d_scene(View3d& view) {
  view.scene_built = false;
  view.build_waiting = false;
  view.pending_updates.clear();
  ++view.scene_revision;
}

void reset_3d_camera(View3d& view) {
  view.camera = PlanOrbitView{};
  view.camera.yaw = view.camera.pitch = view.camera.pan_x = view.camera.pan_y = 0;
  view.storey_spacing_m = 0;
  view.spacing_on = view.show_roof = true;
  view.build_waiting = false;
}

namespace {

// Background work of the old project: its answers must never reach the new one. The shared model-job slot
// is freed only where the old project held it.
void drop_project_jobs(EditorState& s) {
  Jobs& jobs = s.session.jobs;
  jobs.dictation = jobs.assistant_reply = false;
  if (jobs.cancel) jobs.cancel->cancel();
  jobs.cancel.reset();
  if (s.project_view.assistant_order) jobs.model_job_waiting = false;
  for (bool* running : {&jobs.detail_order_running, &jobs.stair_job_running, &jobs.plan_output_running})
    if (*running) {
      *running = false;
      jobs.model_job_waiting = false;
    }
}

// The view stays the user's, but the 3D camera, the fit and the tool start over on a new project, and new
// walls take the active storey's clear height.
void show_new_project(EditorState& s) {
  invalidate_3d_scene(s.view.view3d);
  reset_3d_camera(s.view.view3d);
  const auto& house = s.document.model.house;
  s.view.default_wall_height =
      house && house->active < house->levels.size() ? house->levels[house->active].clear : 3.0;
  s.view.fit_pending = true;
  // The project's windows start over at the next frame, the section workspace and its picking with them:
  // there is nothing above to end.
  studio::switch_editor_tool(s, WindowCalls{}, app::EditorTool::Select);
}

}  // namespace

void start_project_view(ProjectView& s) {
  const bool automatic_detailing = s.detail_orders.enabled;  // "KI parallel" is the user's
  s = {};
  s.detail_orders.enabled = automatic_detailing;
  s.dialogs.detail_panel_stamp = std::chrono::system_clock::now();
  s.windows_start_over = true;
}

void install_project(EditorState& s, Items items, projekt::Book model, std::string title) {
  if (s.project_view.open_proposal) return;
  drop_project_jobs(s);
  start_project_view(s.project_view);
  // A fresh document: its own journal, no file yet, the installed state as the saved one.
  refresh_install_records(model, items);
  Document next;
  next.saved_items = items;
  next.baseline_model = gebaeude::clone_model(model);
  next.items = std::move(items);
  next.model = std::move(model);
  next.project_title = std::move(title);
  s.document = std::move(next);
  after_model_change(s);
  show_new_project(s);
}

void swap_storey_items(gebaeude::House& house, Items& working, std::size_t n) {
  gebaeude::swap_storey_items(house, working, n);
}

bool set_active_storey(EditorState& s, const WindowCalls& calls, std::size_t n) {
  std::size_t c = projekt::active_storey(s.document.model);
  bool editing = s.project_view.storeys_edit_open || s.project_view.pending_storey_inputs ||
                 s.project_view.placement || s.project_view.step_start ||
                 (s.session.canvas_edit_running && !s.project_view.assistant_order);
  bool selecting = !s.project_view.selection.empty() || !s.project_view.plan_interaction.selected.empty();
  if (n != c && (editing || (selecting && !s.project_view.open_proposal))) {
    show_status_notice(
        s, "Vor dem Geschosswechsel die Bearbeitung abschließen oder die Auswahl mit Esc lösen.", 0);
    return false;
  }
  if (s.project_view.open_proposal || s.project_view.assistant_order) {
    show_status_notice(s, "Bitte zuerst den Grundrissauftrag abschließen.", 0);
    return false;
  }
  if (!s.document.model.house || n >= s.document.model.house->levels.size()) return false;
  if (n == c) return true;
  gebaeude::swap_storey_items(*s.document.model.house, s.document.items, n);
  s.view.view3d.camera.focus_target.reset();
  s.view.view3d.camera.pan_x = s.view.view3d.camera.pan_y = 0;
  s.view.view3d.camera.zoom = 1;
  s.view.plan_picture_cached = false;
  s.view.default_wall_height = s.document.model.house->levels[n].clear;
  bool section_was_open = s.view.views.section_view;
  bool three_d_was = s.view.three_d_mode;
  // The services workspace and the plan output stay open with their own tools: they work on the new storey.
  const bool services_was = s.view.views.services_view, output_was = s.view.views.plan_output_view;
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.project_view.selection = {};
  s.project_view.inspected = {};
  s.view.views.alternate_side_panel = false;
  s.project_view.storeys_edit_open = false;
  s.project_view.element_edit = {};
  invalidate_3d_scene(s.view.view3d);
  // The plan keeps its place and zoom: the storeys share one coordinate system, so the new storey shows
  // over the same spot.
  if (section_was_open) {
    studio::switch_editor_tool(s, calls, app::EditorTool::Select);
    s.view.views.alternate_side_panel = false;
    // The view opens through its own command, for the selection the switch left.
    if (!calls.reopen_section_view(s)) s.view.views.section_view = true;
  } else {
    s.view.three_d_mode = three_d_was;
  }
  s.view.views.services_view = services_was;
  s.view.views.plan_output_view = output_was;
  return true;
}

void restore_project_view(EditorState& s, const WindowCalls& calls,
                          const std::optional<SavedProjectView>& saved) {
  if (!saved) {
    if (s.document.model.house) invalidate_3d_scene(s.view.view3d);
    return;
  }
  if (s.document.model.house) {
    gebaeude::House& house = *s.document.model.house;
    if (saved->storey < house.levels.size() && saved->storey != house.active) {
      gebaeude::swap_storey_items(house, s.document.items, saved->storey);
      s.project_view.selection = {};
      s.project_view.inspected = {};
      s.project_view.plan_interaction = {};
    }
    s.view.default_wall_height = house.levels[house.active].clear;
  }
  const PlanOrbitView& c = saved->camera;
  const bool camera_fits =
      std::isfinite(c.yaw) && std::isfinite(c.pitch) && std::isfinite(c.pan_x) && std::isfinite(c.pan_y) &&
      c.zoom >= 0.1f && c.zoom <= 1024.0f &&
      (!c.focus_target || (std::isfinite(c.focus_target->x) && std::isfinite(c.focus_target->y) &&
                           std::isfinite(c.focus_target->height) && std::isfinite(c.focus_target->distance) &&
                           std::isfinite(c.focus_target->scale)));
  if (std::isfinite(saved->storey_gap_m) && saved->storey_gap_m >= 0)
    s.view.view3d.storey_spacing_m = saved->storey_gap_m;
  s.view.view3d.single_storey = saved->single_storey && s.document.model.house;
  if (camera_fits) s.view.view3d.camera = c;
  invalidate_3d_scene(s.view.view3d);
  s.view.plan_picture_cached = false;
  calls.start_scene_build(s);
}

bool same_drawing(const projekt::Book& a, const Items& items_a, const projekt::Book& b,
                  const Items& items_b) {
  std::size_t sa = projekt::active_storey(a);
  std::size_t sb = projekt::active_storey(b);
  if (sa == sb) return gebaeude::same_items(items_a, items_b) && gebaeude::models_equal(a, b);
  if (!a.house || !b.house) return false;
  projekt::Book copy = gebaeude::clone_model(a);
  Items items = items_a;
  gebaeude::swap_storey_items(*copy.house, items, sb);
  return gebaeude::models_equal(copy, b) && gebaeude::same_items(items, items_b);
}

bool has_unsaved_changes(const Document& s) {
  return s.changed_mark || !same_drawing(s.model, s.items, s.baseline_model, s.saved_items);
}

void install_model_change(EditorState& s, Items items, projekt::Book model, bool queue_detail_orders,
                          bool record) {
  refresh_install_records(model, items);
  if (gebaeude::same_items(items, s.document.items) && gebaeude::models_equal(model, s.document.model))
    return;
  if (queue_detail_orders) compose_detail_order(s, items, model);
  if (record)
    journal::push_undo(
        s.document.history,
        journal::record_step(
            s.document.items, s.document.model, items, model, s.document.project_title, s.document.stamp));
  s.document.items = std::move(items);
  s.document.model = std::move(model);
  after_model_change(s);
}

void update_identity_tokens(const Items& old_items, const projekt::Book& old_model, const Items& new_items,
                            projekt::Book& new_model) {
  identitaet::update_identity_tokens(old_items, old_model, new_items, new_model);
}

grundlage::Result<void> commit_model_change(EditorState& s, Items items, projekt::Book model,
                                            bool queue_detail_orders) {
  if (model.bridges != s.document.model.bridges)
    if (auto ok = uebergaenge::check_transition_sources(model.bridges); !ok) return ok;
  if (auto ok = bindungen::propagate_dimension_bindings(s.document.items, s.document.model, items, model);
      !ok)
    return ok;
  update_identity_tokens(s.document.items, s.document.model, items, model);
  // The records that depend on the model must still hold, or nothing is installed. The check also lets the
  // room book follow walls drawn or moved across stamped rooms, after the new walls got their identities,
  // since a room's key is made of its walls' tokens.
  auto checked = raeume::check_model_change(s.document.items, s.document.model, items, std::move(model));
  if (!checked) return std::unexpected(checked.error());
  install_model_change(s, std::move(items), std::move(*checked), queue_detail_orders, true);
  return {};
}

}  // namespace ortval::app
