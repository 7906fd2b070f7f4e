#include "ortval-plan/src/zustand/app/project.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/storey_swap.hpp"
#include "ortval-plan/src/modell/identitaet/erneuerung/renewal.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/app/scene_start.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::app {

const Items& shown_items(const EditorState& state) {
  if (state.open_proposal && !state.show_before) return state.open_proposal->items;
  return state.items;
}

void show_status_notice(EditorState& state, std::string text, std::uint8_t kind) {
  state.status_notice = StatusNotice{std::move(text), kind, std::chrono::steady_clock::now()};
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

void install_project(EditorState& s, Items items, Model model, std::string title) {
  if (s.open_proposal) return;
  s.view3d.camera.focus_target.reset();
  s.view3d.camera.pan_x = s.view3d.camera.pan_y = 0;
  s.view3d.camera.zoom = 1;
  invalidate_3d_scene(s.view3d);
  reset_3d_camera(s.view3d);
  s.dialogs = Dialogs{};
  // Background work of the old project: its answers must never reach the new one.
  s.jobs.dictation = s.jobs.assistant_reply = false;
  if (s.jobs.cancel) s.jobs.cancel->cancel();
  s.jobs.cancel.reset();
  if (s.assistant_order) s.jobs.model_job_waiting = false;
  s.assistant_order.reset();
  for (bool* running : {&s.jobs.detail_order_running, &s.jobs.stair_job_running, &s.jobs.plan_output_running})
    if (*running) {
      *running = false;
      s.jobs.model_job_waiting = false;
    }
  s.dialogs.detail_panel_stamp = std::chrono::system_clock::now();
  s.dialogs.reference_cancel = grundlage::new_cancel_flag();
  s.storeys_edit_open = false;
  s.pending_storey_inputs.reset();
  s.element_edit = {};
  s.stair_design.reset();  // a design belongs to the house it was made on
  install_model_change(s, std::move(items), std::move(model), false, false);
  s.history = {};
  s.stamp = {};
  s.default_wall_height = 3.0;
  if (s.model.house && s.model.house->active < s.model.house->levels.size())
    s.default_wall_height = s.model.house->levels[s.model.house->active].clear;
  s.saved_items = s.items;
  s.baseline_model = gebaeude::clone_model(s.model);
  s.project_title = std::move(title);
  s.fit_pending = true;
  studio::switch_editor_tool(s, app::EditorTool::Select);
  s.selection = {};
  s.inspected = {};
  s.status_notice.reset();
}

void swap_storey_items(gebaeude::House& house, Items& working, std::size_t n) {
  gebaeude::swap_storey_items(house, working, n);
}

bool set_active_storey(EditorState& s, std::size_t n) {
  std::size_t c = s.model.house ? std::size_t(s.model.house->active) : 0;
  bool editing = s.storeys_edit_open || s.pending_storey_inputs || s.placement || s.step_start ||
                 (s.canvas_edit_running && !s.assistant_order);
  bool selecting = !s.selection.empty() || !s.plan_interaction.selected.empty();
  if (n != c && (editing || (selecting && !s.open_proposal))) {
    show_status_notice(
        s, "Vor dem Geschosswechsel die Bearbeitung abschließen oder die Auswahl mit Esc lösen.", 0);
    return false;
  }
  if (s.open_proposal || s.assistant_order) {
    show_status_notice(s, "Bitte zuerst den Grundrissauftrag abschließen.", 0);
    return false;
  }
  if (!s.model.house || n >= s.model.house->levels.size()) return false;
  if (n == c) return true;
  gebaeude::swap_storey_items(*s.model.house, s.items, n);
  s.view3d.camera.focus_target.reset();
  s.view3d.camera.pan_x = s.view3d.camera.pan_y = 0;
  s.view3d.camera.zoom = 1;
  s.plan_picture_cached = false;
  s.default_wall_height = s.model.house->levels[n].clear;
  bool section_was_open = s.views.section_view;
  bool three_d_was = s.three_d_mode;
  studio::switch_editor_tool(s, app::EditorTool::Select);
  s.selection = {};
  s.inspected = {};
  s.views.alternate_side_panel = false;
  s.storeys_edit_open = false;
  s.element_edit = {};
  invalidate_3d_scene(s.view3d);
  s.fit_pending = true;
  if (section_was_open) {
    studio::switch_editor_tool(s, app::EditorTool::Select);
    s.views.alternate_side_panel = false;
    s.views.section_view = true;  // the section view itself belongs to the check runs' subsystem
  } else {
    s.three_d_mode = three_d_was;
  }
  return true;
}

namespace {
SceneBuildStarter scene_build_starter = nullptr;
}  // namespace

void install_scene_build_starter(SceneBuildStarter start) {
  scene_build_starter = start;
}

void restore_project_view(EditorState& s, const std::optional<SavedProjectView>& saved) {
  if (!saved) {
    if (s.model.house) invalidate_3d_scene(s.view3d);
    return;
  }
  if (s.model.house) {
    gebaeude::House& house = *s.model.house;
    if (saved->storey < house.levels.size() && saved->storey != house.active) {
      gebaeude::swap_storey_items(house, s.items, saved->storey);
      s.selection = {};
      s.inspected = {};
      s.plan_interaction = {};
    }
    s.default_wall_height = house.levels[house.active].clear;
  }
  const PlanOrbitView& c = saved->camera;
  const bool camera_fits =
      std::isfinite(c.yaw) && std::isfinite(c.pitch) && std::isfinite(c.pan_x) && std::isfinite(c.pan_y) &&
      c.zoom >= 0.1f && c.zoom <= 1024.0f &&
      (!c.focus_target || std::all_of(c.focus_target->begin(), c.focus_target->end(), [](double v) {
        return std::isfinite(v);
      }));
  if (std::isfinite(saved->storey_gap_m) && saved->storey_gap_m >= 0)
    s.view3d.storey_spacing_m = saved->storey_gap_m;
  s.view3d.single_storey = saved->single_storey && s.model.house;
  if (camera_fits) s.view3d.camera = c;
  s.scene_window.reset();
  invalidate_3d_scene(s.view3d);
  s.plan_picture_cached = false;
  if (scene_build_starter) scene_build_starter(s);
}

bool same_drawing(const Model& a, const Items& items_a, const Model& b, const Items& items_b) {
  std::size_t sa = a.house ? std::size_t(a.house->active) : 0;
  std::size_t sb = b.house ? std::size_t(b.house->active) : 0;
  if (sa == sb) return gebaeude::same_items(items_a, items_b) && gebaeude::models_equal(a, b);
  if (!a.house || !b.house) return false;
  Model copy = gebaeude::clone_model(a);
  Items items = items_a;
  gebaeude::swap_storey_items(*copy.house, items, sb);
  return gebaeude::models_equal(copy, b) && gebaeude::same_items(items, items_b);
}

bool has_unsaved_changes(const EditorState& s) {
  return s.changed_mark || !same_drawing(s.model, s.items, s.baseline_model, s.saved_items);
}

void install_model_change(EditorState& s, Items items, Model model, bool queue_detail_orders, bool record) {
  refresh_install_records(model, items);
  if (gebaeude::same_items(items, s.items) && gebaeude::models_equal(model, s.model)) return;
  if (queue_detail_orders) compose_detail_order(s, items, model);
  if (record)
    journal::push_undo(s.history,
                       journal::record_step(s.items, s.model, items, model, s.project_title, s.stamp));
  s.items = std::move(items);
  s.model = std::move(model);
  after_model_change(s);
}

void update_identity_tokens(const Items& old_items, const Model& old_model, const Items& new_items,
                            Model& new_model) {
  identitaet::update_identity_tokens(old_items, old_model, new_items, new_model);
}

grundlage::Result<void> commit_model_change(EditorState& s, Items items, Model model,
                                            bool queue_detail_orders) {
  if (model.bridges != s.model.bridges)
    if (auto ok = uebergaenge::check_transition_sources(model.bridges); !ok) return ok;
  if (auto ok = bindungen::propagate_dimension_bindings(s.items, s.model, items, model); !ok) return ok;
  update_identity_tokens(s.items, s.model, items, model);
  install_model_change(s, std::move(items), std::move(model), queue_detail_orders, true);
  return {};
}

}  // namespace ortval::app
