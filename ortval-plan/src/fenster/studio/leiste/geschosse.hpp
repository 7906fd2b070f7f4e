#pragma once
// The storey strip of the editor shell: the storey picker, "+ Geschoss", the removal of the top storey, the
// compact or exploded storeys of the 3D view with their spacing, the roof switch, and undo and redo.
#include <cstddef>
#include <string>

#include "ortval-plan/src/fenster/studio/feld/raumtafel.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

inline constexpr float exploded_spacing = 1.15f;

// What the strip shows at a given available width.
struct StoreyStripContent {
  bool wide{};                 // above 730 points
  std::size_t top{};           // index of the top storey, 0 without a building
  bool remove_enabled{};       // a storey above the ground floor exists
  float remove_width{};        // 137 wide, 34 otherwise
  std::string remove_text;     // "{} löschen" in a wide strip, else empty
  std::string remove_hover;    // the reason or the warning
  bool compact{}, exploded{};  // which arrangement button is selected
  bool slider{}, roof{};       // the spacing slider and the "Dach" checkbox
};
StoreyStripContent storey_strip_content(const app::EditorState& state, float available);

// "Kompakt" (spacing 0) or "Explodiert" (1.15 m): a single-storey view returns to all storeys at the whole
// model first, keeping its angles.
float choose_storey_arrangement(app::EditorView& state, bool exploded);
// Writes the spacing and the roof switch back; the scene of the editor's pane is built anew only when either
// changed. True then.
bool apply_storey_view(app::EditorView& state, std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane,
                       float spacing, bool roof);

// The entries of "+ Geschoss": "Geschosse anordnen …", "<label> wiederherstellen" after a removal,
// "Obersten Grundriss kopieren" and "Leere Ebene mit Platte"; a refusal becomes a warning notice.
void show_storey_menu_entries(app::EditorState& state, const app::WindowCalls& calls);
// The storey pick list, or "Gebäude anlegen" without a building.
void storey_picker_ui(app::EditorState& state, const app::WindowCalls& calls);

// One frame of the strip in the current window. True when the removal of the top storey was asked for;
// the frame opens it.
bool show_storey_strip(app::EditorState& state, const app::WindowCalls& calls,
                       std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane);

}  // namespace ortval::studio
