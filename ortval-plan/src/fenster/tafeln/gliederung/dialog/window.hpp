#pragma once
// The body of the window "Projektstruktur": title, hint, the tree and detail panes, the editor's error,
// every difference between the copy as opened and the edited copy, and the footer with the count and the
// apply and discard buttons. The editor frame acts on the two request flags after the body.
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"

namespace ortval::gliederung {

// Minimum width and pane height for a screen size: width − 86 within 530…920, height − 252 within 212…520.
std::pair<float, float> structure_window_size(float screen_width, float screen_height);

// Areas added or changed (by id), areas removed (by id), then every object whose area differs, by key; ids
// and keys in byte order. Paths come from the copy the area belongs to; "frei" for no area.
std::vector<std::string> describe_structure_changes(const StructureDialog& d);

// Draws the body; "Übernehmen" sets apply_requested, "Verwerfen"/"Schließen" close_requested.
void show_project_structure_window(StructureDialog& d, float screen_width, float screen_height);

}  // namespace ortval::gliederung
