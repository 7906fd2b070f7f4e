#pragma once
// The section box of the 3D pane, its settings window "Schnittbox" with the view style switches and the
// treatment of the selected component, and the uniform values the pane hands its paint callback.
#include <array>
#include <optional>
#include <utility>

#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"

namespace ortval::raumansicht {

inline constexpr std::string_view section_hint_text = "Sichtbereich einstellen und Bauteile ausblenden";
inline constexpr std::string_view section_select_hint = "Wand, Tür oder Fenster im Modell wählen.";

// The extreme points of the built scene's navigation scene in model coordinates, snapped outwards to 0.1 m
// and widened by 0.2 m; not valid without points or with a value that is not finite.
ModelBox model_box_from_scene(const SceneWindow& pane);

// Keeps the box inside the model box and at least 5 mm thick on every axis.
void clamp_box_to_model(SectionBox& box, const ModelBox& model);

// The button label of the pane: "Schnittbox · aktiv", "Schnittbox" or "Sicht · geändert".
std::string_view section_button_label(const SceneWindow& pane);

// The quick placements of the bounds tab; false when the placement is not possible.
void place_box_on_model(SectionBox& box, const ModelBox& model);
bool place_box_on_storey(SectionBox& box, const ModelBox& model, const app::EditorState& state);
bool place_box_on_item(SectionBox& box, const ModelBox& model, const app::EditorState& state);

// Gives the selected component of the active storey the treatment; nothing when none is selected.
void mark_selected_in_3d(SceneWindow& pane, const app::EditorState& state, bool transparent);

// The box's corners relative to the scene origin, the low one marked active (w 1).
std::pair<std::array<float, 4>, std::array<float, 4>> section_box_in_scene(const SectionBox& box,
                                                                           const raum::SceneSource& scene);

// The view parameters of this frame: the marked selection, the section box of an interactive view, the
// treated part and the style keys. A change is a new picture and drops a pending pick.
void update_scene_uniform(SceneWindow& pane, const app::EditorState& state, bool interactive);

// The body of "Schnittbox": the pages "Grenzen" (presets, the storey note and one from–to row per axis, an
// edit switching the box on) and "Sichtbarkeit" (the selected wall, door or window with its actions, the
// hidden or see-through part with the row that shows it again, the view switches).
void show_section_box_body(SceneWindow& pane, const app::EditorState& state, const ModelBox& model);
// "Klick wählt dahinter." and "Wieder zeigen", which ends the treatment.
void show_hidden_element_row(std::optional<PartTreatment>& hidden);

// The pane's button and, while open, the settings window; rect in points.
void show_section_box_panel(SceneWindow& pane, const app::EditorState& state,
                            const std::array<float, 4>& rect);

}  // namespace ortval::raumansicht