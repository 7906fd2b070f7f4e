#pragma once
// The part of the editor state that the model core acts on: the open project with the working list of
// its active storey, the baseline for the unsaved-changes test, the journal, selection and inspector, the
// open proposal and pending orders, the status notice, the view settings that follow the project, and the
// slots and flags of background work. One per window, used on the UI thread only.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "ortval-plan/src/ebenen/inputs.hpp"
#include "ortval-plan/src/gebaeude/modell/model.hpp"

namespace ortval::app {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Model;

inline constexpr std::uint8_t default_tool = 8;
inline constexpr std::size_t max_journal_steps = 100;

// One adopted change: the state before and after it. Copies share the storey lists, so a step costs the
// working lists and the model's sections, never the stored items.
struct JournalStep {
  Items items_before, items_after;
  Model model_before, model_after;
};

// An unreviewed plan proposal of the assistant with its own item list.
struct Proposal {
  std::string order;
  Items items;
  std::string operations;
  std::string title;
  std::optional<std::uint32_t> focus;
  bool corrected_by_hand = false;
};

// An order to the drawing assistant that has not finished.
struct PendingOrder {
  std::string text;
};

struct StatusNotice {
  std::string text;
  int kind{};  // 0 plain, 1 warning
  std::chrono::system_clock::time_point time;
};

struct Selection {
  std::optional<std::uint32_t> item;
  std::optional<Item> copy;
  std::vector<std::uint32_t> group;  // the multi-selection
  bool empty() const { return !item && group.empty(); }
};

struct Inspector {
  std::optional<std::uint32_t> id;
  std::optional<Item> item;
};

struct Camera3d {
  float yaw = -0.65f, pitch = 0.69f, zoom = 1.0f;
  float pan_x = 0, pan_y = 0;
  std::optional<std::array<double, 3>> focus_target;
  bool zoom_set = false;  // the zoom value's companion flag
};

struct View3d {
  bool scene_built = false;
  bool build_waiting = false;
  std::uint64_t scene_revision = 0;
  std::vector<std::string> pending_updates;
  Camera3d camera;
  float storey_spacing_m = 0;
  bool spacing_on = true;
  bool show_roof = true;
};

// The flags of the views that the default tool clears.
struct ViewFlags {
  bool model_view = false;
  bool section_view = false;
  bool plan_output_view = false;
  bool stair_design_view = false;
  bool services_view = false;
  bool wall_figures_view = false;
  bool detail_orders_view = false;
  bool alternate_side_panel = false;
};

// Background work of the open project: the shared model-job slot and what waits on it.
struct Jobs {
  bool model_job_waiting = false;
  grundlage::CancelFlag cancel;  // of the running assistant drawing job
  bool detail_order_running = false;
  bool stair_job_running = false;
  bool plan_output_running = false;
  bool dictation = false;
  bool assistant_reply = false;
};

// Per-project dialog and tool states; each starts closed and empty.
struct Dialogs {
  bool storey_arrangement_open = false;
  bool bindings_open = false;
  bool types_open = false;
  bool transform_open = false;
  bool opening_open = false;
  bool profile_bodies_open = false;
  bool references_open = false;
  std::string plan_output_order =
      "Bereite Index B auf Italienisch vor. Alle Geschosse auf A2 im Maßstab 1:50.";
  std::chrono::system_clock::time_point detail_panel_stamp{};
  grundlage::CancelFlag reference_cancel;
  std::string project_settings_title = "Projekt";
};

struct EditorState {
  Model model;
  Items items;  // the working list of the active storey
  Model baseline_model;
  Items saved_items;
  std::string project_title = "Haus am Hof";
  bool changed_mark = false;

  std::deque<JournalStep> undo_list;
  std::vector<JournalStep> redo_list;
  std::uint64_t change_counter = 0;

  Selection selection;
  Inspector inspected;
  std::optional<Proposal> proposal;
  bool show_original = false;
  std::optional<PendingOrder> assistant_order;
  bool storeys_edit_open = false;  // an edit in progress in the storeys panel
  std::optional<ebenen::StoreyInputs> pending_storey_inputs;
  bool canvas_edit_running = false;
  bool services_preview_open = false;

  std::optional<StatusNotice> status_notice;
  std::uint8_t active_tool = default_tool;
  double new_wall_thickness_m = 0.36;
  double new_wall_height_m = 3.0;
  bool fit_plan_pending = true;
  bool plan_picture_cached = false;
  ViewFlags views;
  View3d view3d;
  Jobs jobs;
  Dialogs dialogs;
};

// The items the plan shows: the proposal's while one is open and not switched to the state before it.
const Items& shown_items(const EditorState& state);

void show_status_notice(EditorState& state, std::string text, int kind);

// Resets the drawing interaction and the view flags; any tool but the default clears the selection.
void switch_editor_tool(EditorState& state, std::uint8_t tool);

}  // namespace ortval::app
