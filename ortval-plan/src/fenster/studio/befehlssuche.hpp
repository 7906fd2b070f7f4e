#pragma once
// The entry window (the start view with the project choice, or "Befehl suchen") and the keyboard help.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/einstieg/katalog.hpp"
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

// A building element the search found: the label it shows and the jump to it.
struct ComponentHit {
  std::string label;  // "Wand 12 · Geschoss 2"
  einstieg::EditorCommand jump;
};
// The elements of every storey whose label holds every word of `text`, at most `limit`, storey by storey;
// none for a blank text.
std::vector<ComponentHit> search_components(const app::Document& state, std::string_view text,
                                            std::size_t limit = 50);

// Takes the row as chosen: the window closes first, then the row's command runs.
void choose_catalogue_row(app::EditorState& state, ShellParts shell, std::size_t row);

// The entry window while it is open. Enter takes the first hit, Escape closes it.
void show_entry_window(app::EditorState& state, ShellParts shell);

// The keyboard help while the shell has it open; its "Befehl suchen …" opens the command search.
void show_keyboard_help(app::EditorState& state, ShellState& shell);

}  // namespace ortval::studio
