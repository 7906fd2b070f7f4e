#pragma once
// Selecting and dragging with the select tool in the plan field: press and drag detection, the selection
// window, the offset input driven by the pointer, Shift-click toggling, and the element drag committed on
// release. Each step takes one frame's input as plain values, so it runs without a window.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ortval-plan/src/zustand/editor/plan_interaction.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::flaeche {

// One frame of the field's input in model units, as the field reads it from the toolkit.
struct FieldInput {
  gebaeude::Pt pointer;  // raw model point under the pointer
  gebaeude::Pt snapped;  // the field's snapped point; the dragged element is no target during a drag
  std::string_view snap_label;
  bool inside = false;  // the pointer is over the field
  bool primary_pressed = false, primary_down = false, primary_released = false, primary_clicked = false;
  bool drag_started = false, drag_stopped = false;  // the toolkit's drag of the primary button
  bool decidedly_dragging = false;
  std::optional<gebaeude::Pt> press_origin;  // where the toolkit saw the press
  bool shift = false, ctrl = false, alt = false;
  bool axis_lock = false;  // orthogonal lock or Shift
  bool snap_enabled = true;
  double grid_step = 0.1;
  bool keep_wall_joints = true;
  double zoom = 64;                        // points per metre
  std::optional<std::uint32_t> hover_hit;  // the shown item under the pointer within 6 points
};

// The multiple selection plus the single selection's id.
std::set<std::uint32_t> current_selection_ids(const app::EditorState& state);

// What releasing the window selects: with its add flag the current selection with every caught item
// toggled, else the caught items.
std::set<std::uint32_t> window_selection_ids(const app::EditorState& state,
                                             const app::SelectionWindow& window);

// The item, when it is a door or window carried by a wall of the multiple selection.
std::optional<app::Item> opening_follows_selection(const app::Item& item, const app::ProjectView& state);

// The id to bring into the detail panel on a double click: a wall, or a window in its wall.
std::optional<std::uint32_t> double_click_target(std::optional<std::uint32_t> hit, const app::Items& items);

// A secondary click first clears a multiple selection or an open window; true when it did.
bool selection_secondary_click(app::ProjectView& state);

// Press and drag detection, the selection window, the offset input from the pointer and Shift-clicks.
// True when this frame's input was used.
bool run_selection_steps(app::EditorState& state, const app::WindowCalls& calls, const FieldInput& in);

// The element drag: its start (unless the frame's input was used), its update while the button is held,
// and its commit on release.
void run_element_drag(app::EditorState& state, const FieldInput& in, bool handled);

// On-field labels of the gestures; numbers with a decimal comma.
std::string selection_window_label(const app::EditorState& state);
std::string offset_pointer_label(const app::ProjectView& state);
std::string offset_summary_label(const app::ProjectView& state, bool preview_failed);
std::string element_drag_label(const app::EditorState& state, std::string_view snap_label);

}  // namespace ortval::flaeche
