#pragma once
// The single and the multiple selection of the plan editor, bringing an element into the detail panel,
// the selection keys of the plan field, and copying or moving the multiple selection by an offset.
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::auswahl {

// Makes the item with that id (from the shown items) the single selection, or clears it.
void select_plan_element(app::EditorState& state, std::optional<std::uint32_t> id);

// Ends the single selection's edit: refused with "Bitte zuerst die aktuelle Bearbeitung abschließen." while
// its working copy differs from the stored item, or a proposal, an order, a drag, the storeys panel's input
// or the unsaved-changes question is open; otherwise the selection and the inspector are cleared.
grundlage::Result<void> end_item_edit(app::EditorState& state);

// Selects the element of that number: on the active storey, else on the first storey that holds it, which
// becomes the active one; an unchanged single selection is ended first. False when no storey holds it or
// the switch was refused (an edit in progress); the plan then stays as it is.
bool select_element_on_any_storey(app::EditorState& state, const app::WindowCalls& calls, std::uint32_t id);

// Selects a wall or window for the element detail panel, switching to its storey first.
void focus_plan_element(app::EditorState& state, const app::WindowCalls& calls, std::uint32_t id);

// The selected wall or window, else the last focused one, else the storey's first.
void focus_panel_wall(app::EditorState& state, const app::WindowCalls& calls);

// The section's "D": the selected element opens when it is a wall or a window (which opens its wall), else
// the notice "Im Schnitt eine Wand oder ein Fenster auswählen.".
void focus_section_selection(app::EditorState& state, const app::WindowCalls& calls);

// Makes the ids the multiple selection; an id not on the active storey refuses the whole request.
void select_plan_elements(app::EditorState& state, const app::WindowCalls& calls,
                          const std::vector<std::uint32_t>& ids);

// The ids inside the selection window while one is dragged, else the multiple selection, each with the
// doors and windows of selected walls.
std::set<std::uint32_t> selected_objects(const app::EditorState& state);

// The keys of one frame as the plan field sees them.
struct SelectionKeys {
  bool ctrl = false;
  bool a = false, d = false, m = false, escape = false, enter = false;
  bool text_field_focused = false;  // a text field of the editor has the keyboard
  bool gui_wants_keyboard = false;
};

// True when a key was consumed.
bool handle_selection_keys(app::EditorState& state, const app::WindowCalls& calls, const SelectionKeys& keys);

// Opens the offset input for a copy or a move of the multiple selection, keeping an offset already given.
void start_offset_input(app::ProjectView& state, bool copy);

// Executes the open offset input as one undoable change; the copies or moved elements become the
// multiple selection.
void copy_or_move_selection(app::EditorState& state, const app::WindowCalls& calls);

// The assistant's answer to a move or copy order of the held group, once taken: the offset input opens on
// the group with the answer's offset and copy flag, marked with the order's values for review. Without the
// group, or with a proposal open, the answer is dropped with a warning.
void take_group_move_result(app::EditorState& state, const app::WindowCalls& calls);

}  // namespace ortval::auswahl
