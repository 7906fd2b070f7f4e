#pragma once
// The toolkit's own widgets in the look's state borders. The toolkit draws one border for every state, so
// each of these draws the widget and then the border of its state over it.
#include <imgui.h>

namespace ortval::studio {

// Over the item just drawn: teal, 1 point while it is hovered or held, 1.5 points when `selected`. Only
// where the theme's border stands (a frame border in the theme's border colour); a caller that turned the
// border off or set its own colour keeps its own look.
void state_border(bool selected = false);

bool button(const char* label, const ImVec2& size = ImVec2(0, 0));
bool selectable(const char* label, bool selected = false, ImGuiSelectableFlags flags = 0,
                const ImVec2& size = ImVec2(0, 0));
bool checkbox(const char* label, bool* v);
// The active button of a group is its selection.
bool radio_button(const char* label, bool active);
// An open combo counts as held: its frame keeps the teal border while the list is shown.
bool begin_combo(const char* label, const char* preview_value, ImGuiComboFlags flags = 0);

}  // namespace ortval::studio
