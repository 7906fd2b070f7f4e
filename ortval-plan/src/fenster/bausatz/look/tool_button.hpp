#pragma once
// The tool button: a fixed-size button the program paints itself, with an optional line icon and label,
// in the light or the dark colour set.
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::look {

struct ToolResponse {
  bool clicked = false, hovered = false;
};

// Exactly width × height points in the current layout; above 40 high the icon stands over the label,
// otherwise beside it. Shows the pointing hand while hovered.
ToolResponse tool_button(float width, float height, std::string_view icon, std::string_view label,
                         bool selected, bool dark_surface);

}  // namespace ortval::look
