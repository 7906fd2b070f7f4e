#pragma once
// The side panel's drawing tool palette and the plan's status line: which tool is active, the few values
// the next element takes, what the next click does, and while a proposal is open only its review. Both
// edit editor fields only; what changes the plan is handed back to the frame.
#include <cstdint>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

// "Auswahl", "Wand", …, "Wandzug", "Verschieben"; empty for a code that names no tool.
std::string_view tool_name(std::uint8_t tool);
// What the next click of the tool does; empty for a code that names no tool.
std::string_view tool_hint(std::uint8_t tool);

// The defaults of new elements the palette offers for the active tool.
enum class ToolValues : std::uint8_t { none, wall, door, window };

// What the palette shows this frame, decided before anything is drawn.
struct PaletteContent {
  bool review_strip = false;    // a proposal is open: the strip is all there is
  bool accept_enabled = false;  // "Übernehmen" is off while the plan before the proposal is shown
  bool join_button = false;     // "Trimmen und verbinden · Z"
  bool inspector = false;       // an element is open: the object inspector takes the palette's place
  std::string_view heading, hint;
  ToolValues values = ToolValues::none;
  bool typed_length_help = false;
  bool escape_line = false;
};
PaletteContent palette_content(const app::EditorState& state);

// What the user chose in the palette this frame; the frame carries it out.
enum class PaletteAction : std::uint8_t { none, discard_proposal, accept_proposal, open_join_tool };

// Draws the palette into the current window and returns the choice of this frame; the inspector in its
// place opens its windows in `windows`.
PaletteAction show_drawing_tool_palette(app::EditorState& state, const app::WindowCalls& calls,
                                        const studio::InspectorWindows& windows);

// ---- Status line ----

struct StatusContent {
  bool storey_picker = false;  // with a building the storey picker, else the fixed label
  std::string storey_label;    // "Erdgeschoss" or "3D-Modell" without a building
  bool model_menu = false;
  std::string model_label;        // "Modell", or "Modell •" while a room-book entry waits for review
  std::string mode_word;          // empty on narrow rows
  std::string selection_caption;  // "Wand  07"; empty on narrow rows or for an id not on show
};
StatusContent status_bar_content(const app::EditorState& state, float available_width);

// The bar in the current window's row; the storey picker and the "Modell" menu act on the state.
// `model_menu` draws the menu's entries while it is open; `work_held` shows "Modell •" also without a room
// awaiting review (a window of the menu holds unapplied work).
void show_plan_status_bar(app::EditorState& state, const app::WindowCalls& calls,
                          const std::function<void(app::EditorState&)>& model_menu = {},
                          bool work_held = false);
// The side-panel block of a project without a building: the storey picker and "aus Wandachsen".
void show_building_block(app::EditorState& state, const app::WindowCalls& calls);

}  // namespace ortval::studio
