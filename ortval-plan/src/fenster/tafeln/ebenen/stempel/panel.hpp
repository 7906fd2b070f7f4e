#pragma once
// The storey panel: the stack of storeys, switching the active one, and the active storey's heights,
// slab and outline kept as pending inputs and previewed every frame until they are adopted or reset.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/zustand/editor/rect.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::ebenen::stempel {

// "Geschosshöhe   3,000 m   ·   Decke mit Aufbau   250 mm" for a storey with a storey above, else empty.
std::string storey_height_line(const gebaeude::House& house);

// The slab column: net area, concrete volume after adoption and finish, decimal commas.
struct SlabColumn {
  std::string area, concrete, finish;
};
SlabColumn slab_column(const gebaeude::House& house, const StoreyInputs& working);
// The column drawn: the area in semibold 16 points, concrete and finish in 12 points grey.
void slab_contour_figures(const gebaeude::House& house, const StoreyInputs& working);
// "Treppenöffnung   −1,23 m² bereits abgezogen", empty without a stair opening.
std::string stair_opening_line(const gebaeude::House& house);
// "D04   ·   Sockel" on storey 0, else "D05   ·   Deckenrand".
std::string junction_note(std::size_t storey);

// The level part of the "Ansicht" header row: "   /   OK FFB   ±0,000 m" for the active storey when the row
// is wider than 212 points, else empty.
std::string building_model_level_text(const gebaeude::House& house, float row_width);

// The header row of the view tab: "Gebäudemodell", the active storey's name and its level; needs a house.
void show_building_model_header(const gebaeude::House& house);

// The building's counts for the framed summary of the view tab, "3 Geschosse   ·   4 Platten", in a
// region wider than 176 points; else, or without a house, empty.
std::string building_summary_text(const projekt::Book& model, float width);
// The framed summary of the building under the view tab's header row; nothing where the text is empty.
void show_building_summary(const projekt::Book& model);

// The element-editing form, drawn instead of the storey list while the editor edits one element and no
// storey inputs are pending. The element counts as changed when the working list lost it or holds it with
// any field changed.
bool element_edit_changed(const gebaeude::Items& working, const gebaeude::Item& remembered);
struct ElementEditRequests {
  bool back = false;          // "‹ Geschosse": the plan's tool state was reset; the caller leaves the mode
  bool edit_in_plan = false;  // "Im Grundriss bearbeiten": the caller searches and selects the element
};
// The row "‹ Geschosse" (usable only while the element is unchanged) with the active storey's label.
bool show_element_edit_header(app::EditorState& state, bool changed);
// The header, then (still editing) `palette` — the drawing tool palette the caller draws —, the note on
// the measures and "Im Grundriss bearbeiten".
ElementEditRequests show_element_edit_form(app::EditorState& state, const gebaeude::Item& remembered,
                                           const std::function<void()>& palette);

// A new pick of an element of the working list (the plan's single selection changed to it) enters element
// editing with the element remembered as it is now.
void follow_element_pick(app::EditorState& state);

struct StoreyPanelRequests {
  std::optional<std::uint32_t>
      search_element;  // "Im Grundriss bearbeiten": find it on the storey and select it
};

// Draws the panel for one frame; needs a house. In element editing, with no storey inputs pending, the
// element-editing form takes the place of the storey list; `palette` draws the drawing tool palette in it.
StoreyPanelRequests show_storey_panel(app::EditorState& state, const app::WindowCalls& calls,
                                      const std::function<void()>& palette = {});

// The "Ansicht" tab: the building model's header row, then the region below it is stored in the state and
// `side_view` draws the 3D side view there with the active storey alone; the time it took is booked as
// "Ansicht" in the frame timing. Needs a house.
void show_view_tab(app::EditorState& state, const std::function<void(const app::Rect&)>& side_view);

// The side panel's tab row "Geschosse" and "Ansicht" with the chosen tab; the storey tab scrolls per
// active storey, so each storey keeps its own place.
StoreyPanelRequests show_storey_side_panel(app::EditorState& state, const app::WindowCalls& calls,
                                           const std::function<void()>& palette,
                                           const std::function<void(const app::Rect&)>& side_view);

// The storey picker: "Gebäude anlegen" without a house, else the combo "geschosswahl" (82 points wide)
// captioned with the active storey, switching to the storey chosen from the pick list.
void show_storey_picker(app::EditorState& state, const app::WindowCalls& calls);

// The top storey's removal dialog as a modal window while it is open: Escape or "Abbrechen" closes it, the
// delete button removes the storey.
void show_storey_removal_window(app::EditorState& state, const app::WindowCalls& calls);

}  // namespace ortval::ebenen::stempel
