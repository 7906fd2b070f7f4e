#pragma once
// One button of the drawing tool palette: drawn selected for the current tool (never while the 3D model
// is shown), with the tool's name and key on hover, switching the editor to its tool when clicked.
#include <cstdint>
#include <string>
#include <string_view>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::werkzeug {

struct PaletteButton {
  bool enabled = true;
  float width = 0;       // the same for every button of the row
  bool compact = false;  // a narrow palette: icon only
  std::string_view icon, caption;
  std::uint8_t tool{};
  std::string_view name;  // for the hover text
  char shortcut{};        // the key as the window layer gives it: the upper-case letter
};

inline constexpr float palette_button_height = 47, compact_palette_button_height = 34;

// "Wandzug zeichnen   W".
std::string palette_hover_text(std::string_view name, char shortcut);
bool palette_button_selected(const app::EditorView& state, std::uint8_t tool);

void show_tool_palette_button(app::EditorState& state, const app::WindowCalls& calls,
                              const PaletteButton& button);

}  // namespace ortval::werkzeug