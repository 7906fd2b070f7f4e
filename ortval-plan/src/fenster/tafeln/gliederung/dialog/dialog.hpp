#pragma once
// The window "Projektstruktur": a working copy of the project structure edited in a tree pane and a
// detail pane, applied to the model as one change. Every action changes only the dialog; a refusal goes to
// its message line and leaves the working copy as it was.
#include <map>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::gliederung {

struct StructureDialog {
  Structure structure;                  // the working copy
  Structure baseline;                   // as it was when the window opened
  std::optional<std::string> selected;  // none: the project root
  std::string picked_ref;
  std::string new_title;
  std::string rename_title;
  std::string filter;
  std::string message;
  std::map<std::string, std::string> labels;  // assignable objects: reference → label
  bool apply_requested = false;               // set by the window's buttons, consumed by the editor frame
  bool close_requested = false;
};

inline constexpr std::size_t max_title_field = 48;

// Refused while an assistant order or proposal is open. Preset pick: the selected drawing item, else the
// active storey; selected: the area of the pick, else the first area, else the root.
grundlage::Result<StructureDialog> open_structure_dialog(const app::EditorState& state);

void select_structure_node(StructureDialog& d, const std::optional<std::string>& id);

// The kind an area added below the selection gets; none below a zone or for a vanished selection.
std::optional<NodeKind> child_kind(const StructureDialog& d);

// The button actions of the detail pane.
void rename_selected_node(StructureDialog& d);
void add_child_node(StructureDialog& d);
bool can_assign_here(const StructureDialog& d);
void assign_picked_here(StructureDialog& d);
void release_assignment(StructureDialog& d, const std::string& reference);
void remove_selected_node(StructureDialog& d);

// The labels offered by the object choice for the filter, ignoring case, in reference order.
std::vector<std::pair<std::string, std::string>> filtered_object_choices(const StructureDialog& d);

// Rows of the detail pane: the rename field with "Umbenennen", the add field with "Hinzufügen", and the
// popup body of the object choice (filter field, then the matching labels; choosing one sets the pick).
void show_rename_row(StructureDialog& d);
void add_area_row(StructureDialog& d);
void show_object_choices(StructureDialog& d);

// The contents of the two columns: the area tree under "Projekt", and the selected area's rows.
void show_structure_tree(StructureDialog& d);
void show_structure_details(StructureDialog& d);
// The structure editor in a row of `editor_height`: the tree column over 0.36 of the width, the details
// beside it.
void show_structure_columns(StructureDialog& d, float editor_height);

// Applies the working copy as one journal step. Refused when the model's structure changed meanwhile or
// an assistant order or proposal is open; a refusal of the rules leaves the model untouched.
grundlage::Result<void> apply_structure_dialog(const StructureDialog& d, app::EditorState& state);

}  // namespace ortval::gliederung
