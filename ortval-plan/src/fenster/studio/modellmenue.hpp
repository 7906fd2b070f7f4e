#pragma once
// The "Modell" menu of the status line: the model-wide tools and dialogs, then the command search.
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

// "Modell •" while a room awaits its assignment or one of the menu's windows holds unapplied work.
std::string model_menu_label(const app::EditorState& state, ShellParts shell);

// "Raumbuch", with " · Zuordnung prüfen" while a room of the room book awaits its assignment.
std::string room_book_entry_label(const projekt::Book& model);

// The entries' labels in menu order; the separator stands before the last one.
std::vector<std::string> model_menu_labels(const app::Document& state);

// Runs the entry with this label (as a click does, after the menu closed); false for an unknown label.
bool run_model_menu_entry(app::EditorState& state, ShellParts shell, std::string_view label);

// The menu's contents while the toolkit has it open: every entry closes the menu before its action.
void show_model_menu(app::EditorState& state, ShellParts shell);

}  // namespace ortval::studio
