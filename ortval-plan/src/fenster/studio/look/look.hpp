#pragma once
// The editor's look: navy text, teal for selection and hover, pale fills and thin borders, Inter for text
// and its semi-bold cut for buttons.
#include <string_view>

struct ImGuiContext;

namespace ortval::studio {

struct Rgb {
  unsigned char r, g, b;
};
inline constexpr Rgb text_navy{17, 32, 51}, teal{0, 120, 140}, pale_teal{222, 246, 248},
    pale_grey_blue{248, 250, 252}, border_grey{216, 225, 233}, white{255, 255, 255};

// The light theme with the editor's colours.
void apply_theme(ImGuiContext* gui);
// Spacing, padding, widget sizes and animation time.
void apply_look(ImGuiContext* gui);

// What the user did with a choice button this frame.
struct ButtonResponse {
  bool clicked = false, hovered = false;
  float height = 0;
};
ButtonResponse semi_choice_button(float width, std::string_view text, bool selected);

}  // namespace ortval::studio
