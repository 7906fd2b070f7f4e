#pragma once
// The storey panel: the stack of storeys, switching the active one, and the active storey's heights,
// slab and outline kept as pending inputs and previewed every frame until they are adopted or reset.
#include <string>
#include <vector>

#include "ortval-plan/src/app_zustand/state.hpp"

namespace ortval::ebenen::stempel {

// "Geschosshöhe   3,000 m   ·   Decke mit Aufbau   250 mm" for a storey with a storey above, else empty.
std::string storey_height_line(const gebaeude::House& house);

// The slab column: net area, concrete volume after adoption and finish, decimal commas.
struct SlabColumn {
  std::string area, concrete, finish;
};
SlabColumn slab_column(const gebaeude::House& house, const StoreyInputs& working);
// "Treppenöffnung   −1,23 m² bereits abgezogen", empty without a stair opening.
std::string stair_opening_line(const gebaeude::House& house);
// "D04   ·   Sockel" on storey 0, else "D05   ·   Deckenrand".
std::string junction_note(std::size_t storey);

// Draws the panel for one frame; needs a house.
void show_storey_panel(app::EditorState& state);

// The storey picker: "Gebäude anlegen" without a house, else the combo "geschosswahl" (82 points wide)
// captioned with the active storey, switching to the storey chosen from the pick list.
void show_storey_picker(app::EditorState& state);

// The top storey's removal dialog as a modal window while it is open: Escape or "Abbrechen" closes it, the
// delete button removes the storey.
void show_storey_removal_window(app::EditorState& state);

}  // namespace ortval::ebenen::stempel
