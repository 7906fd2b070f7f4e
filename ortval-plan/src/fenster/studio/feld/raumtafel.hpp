#pragma once
// The plan 3D panel: the building in 3D inside a rectangle of the editor, with orbit, zoom, pan, the
// single-storey scope, the backend badge, the view toolbar, the mouse hint and picking. The scene itself is
// the 3D pane's; this file turns the editor's view values into its inputs and its picks into a selection.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/zustand/editor/rect.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/view3d.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

struct ImGuiContext;

namespace ortval::studio {

// The panel's request of "Zur Auswahl", which the frame answers with its focus on the selection; the
// single-storey scope is the editor's (`View3d::single_storey`).
struct Plan3dPanel {
  bool focus_requested = false;
  // A pick selected an element on a screen narrower than 1010 points: the frame keeps the right side panel
  // with the inspector shown.
  bool right_panel_visible = false;
  // Given by the frame: the floor plan paints the room stamps with their areas ("Raumflächen").
  bool room_areas_shown = true;
};

// Below this screen width a pick asks the frame to keep the right side panel shown.
inline constexpr float narrow_screen_width = 1010;

// ---- View arithmetic ----

// Back to the fitted overview: no focus, zoom 1, no pan, the overview angles, all storeys.
void reset_plan_3d_view(app::View3d& view);
// Back to the whole model at the current angles: no focus, zoom 1, no pan.
void reset_plan_3d_framing(app::PlanOrbitView& camera);
// A drag of (dx, dy) points over a panel of w × h points: panning moves by panel fractions, orbiting turns
// and tilts with the tilt kept within 0.08 … 1.52.
void drag_plan_3d_view(app::PlanOrbitView& camera, float dx, float dy, bool pan, float w, float h);
// Zooms by f about the pointer, given as its offset (ax, ay) from the panel centre in panel fractions, so
// the model point under it stays; 0.1 … 8 with a focus, 1 … 1024 without.
void zoom_plan_3d_view(app::PlanOrbitView& camera, float f, float ax, float ay);
// The pan within ±max(zoom, 1) × 6 with a focus, ±zoom × 0.48 without.
void clamp_plan_3d_pan(app::PlanOrbitView& camera);
// e^(0.0035 × vertical scroll in points) of this frame's input; 1 without a turn.
float plan_3d_zoom_factor(ImGuiContext* gui);

// ---- Toolbar and hint ----

struct Plan3dToolbar {
  bool storey{}, selection{}, overview{};  // which buttons the toolbar holds
  bool compact{};                          // one menu button instead
  float width{};                           // of the whole toolbar
  float top{};                             // offset from the panel's top
  bool drawn{};                            // room enough in the panel
};
// badge: the width the badge takes (0 without); detail: the width the detail switch reserves (0 without).
Plan3dToolbar plan_3d_toolbar(const app::EditorState& state, float w, float h, float badge, float detail);
// The mouse hint for the width left beside the GPU figures; empty when none fits.
std::string_view plan_3d_mouse_hint(float width);

// One toolbar button: in a menu a plain entry that closes the menu, else a 36-point button, teal when
// selected. True when clicked.
bool show_3d_toolbar_button(bool in_menu, std::string_view label, std::string_view hover, bool selected,
                            float width);
inline bool view_choice_button(bool in_menu, std::string_view label, std::string_view hover, bool selected,
                               float width) {
  return show_3d_toolbar_button(in_menu, label, hover, selected, width);
}
// The view choices, in a row or as menu entries: "Nur Geschoss" / "Alle Geschosse" (toggles the scope and
// returns to the whole model), "Zur Auswahl" (asks the frame for its focus) and "Übersicht" (back to the
// overview with its angles and all storeys).
void show_3d_view_choices(bool in_menu, bool storey, bool focus, bool overview, app::EditorView& state,
                          Plan3dPanel& panel);

// ---- Picking ----

// A click in the panel picks only without a proposal and a multiple selection, with the selection tool.
bool plan_3d_picking_enabled(const app::EditorState& state);
// Why a click may not pick now: a storey height edit is pending, the inspector holds input the stored
// element does not have, or the selected element is gone.
std::optional<std::string> plan_3d_pick_refusal(const app::EditorState& state);
// Carries out a pick's outcome: a message as a notice, the background clears the selection, a hit on
// another storey switches to it first and selects the element. When the window's view `in_effect` came
// from an interactive panel, the camera then takes its zoom and pan (a focus included), so the view does
// not jump. False when nothing changed. A selecting hit on a screen narrower than `narrow_screen_width`
// sets the panel's `right_panel_visible`.
bool apply_plan_3d_pick(app::EditorState& state, const app::WindowCalls& calls,
                        const raumansicht::PickOutcome& outcome, Plan3dPanel* panel = nullptr,
                        float screen_width = narrow_screen_width,
                        const raumansicht::ViewKey* in_effect = nullptr);

// ---- Scene hand-over ----

// The pane shows an uploaded GPU scene that is no longer provisional.
bool gpu_scene_status_ready(const raumansicht::SceneWindow& pane);
// The pane's GPU scene is still on its way: a build runs or only a provisional scene stands.
bool gpu_scene_uploading(const raumansicht::SceneWindow& pane);

// The paint callback of the pane's scene for the rectangle (points): the fitted view with the pane's zoom,
// pan and view parameters; none in CPU mode, after a failure, without an uploaded scene or a requested view.
std::optional<raum::gpu::SceneCallback> build_scene_callback(const raumansicht::SceneWindow& pane,
                                                             const app::Rect& rect);

// One frame of the panel in the rectangle (points) on the editor's pane, made in `pane` when there is none.
// Not interactive: the side panel's preview, whose click switches the plan field to the 3D view.
void show_plan_3d_panel(app::EditorState& state, const app::WindowCalls& calls,
                        std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane, Plan3dPanel& panel,
                        const app::Rect& rect, bool interactive);

}  // namespace ortval::studio
