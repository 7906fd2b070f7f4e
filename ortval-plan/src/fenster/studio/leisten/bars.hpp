#pragma once
// The drawing tool bar above the floor-plan canvas and the hint line below it. Both adapt to the row's
// width; the undo and redo buttons and the controls at the rows' right ends belong to the editor shell,
// which hands them in.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

struct BarTool {
  std::string_view icon, label;
  std::uint8_t tool{};  // the editor's tool code
  std::string_view tooltip;
  char key{};
};
// The eleven tools in bar order, from "Auswahl" to "Hand".
const std::array<BarTool, 11>& bar_tools();

struct ToolBarLayout {
  bool narrow{};         // below 790 points: no group separators
  float button_width{};  // clamp((width − 176 or 252) / 11, 35, 72)
};
ToolBarLayout tool_bar_layout(float available_width);
// In the wide layout a separator stands before "Wand", "Linie", "Leuchte" and "Hand".
bool separator_before(std::size_t tool_index, bool narrow);

// The one-line hint for the current tool, first rule that holds: an open proposal, the 3D view, a chain
// being drawn, then by tool.
std::string_view full_hint(const app::EditorState& state);
// What the hint cell shows at a width: the typed text with "   Enter" at every width, else the full hint
// above 660 points, a short one above 380 points, and nothing below.
std::optional<std::string> hint_cell_text(const app::EditorState& state, float available_width);
// "X  1.250     Y  -3.000  m".
std::string pointer_text(const gebaeude::Pt& p);
// From 890 points "{n} Objekte" of the items on show.
std::optional<std::string> object_count_text(const app::EditorState& state, float available_width);

// Tools are enabled while `editing_enabled`, "Auswahl" always; `undo_redo` draws the shell's two buttons
// (greyed unless editing is enabled), `shell_buttons` the rest of the row.
void show_tool_bar(app::EditorState& state, const app::WindowCalls& calls, bool editing_enabled,
                   const std::function<void()>& undo_redo, const std::function<void()>& shell_buttons);
// `shell_controls` draws the grid, "Orthogonal" and "Fang" at the end of the row.
void show_hint_line(const app::EditorState& state, const std::function<void()>& shell_controls);

}  // namespace ortval::studio
