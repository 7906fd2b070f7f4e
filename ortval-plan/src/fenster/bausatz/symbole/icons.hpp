#pragma once
// The editor's tool and command icons as vector line drawings in a 20 × 20 glyph box centred on the
// requested point, one unit per point, y downwards.
#include <array>
#include <cstdint>
#include <string_view>

struct ImDrawList;

namespace ortval::symbole {

inline constexpr float main_stroke = 1.55f;
inline constexpr float detail_stroke = 1.15f;

// Adds the named icon's shapes in `rgba` (ImGui's packed colour); an unknown name draws nothing. Names
// are compared by exact bytes: "wall", "line", "circle", "door", "window", "dim", "light", "air", "undo",
// "redo", "open", "save", "new", "copy", "export", "trash", "check", "close", "plus", "minus", "select",
// "pan", "fit", "rect", "cube", "plan", "ai".
void paint_icon(ImDrawList* painter, float x, float y, std::string_view name, std::uint32_t rgba);

// The swing of the door icon's leaf about the icon centre (cx, cy): 17 points on a quarter circle of radius
// 11 about the glyph point (4.5, 14), from (4.5, 3) to (15.5, 14), in 32-bit floats as the painter draws
// them.
std::array<std::array<float, 2>, 17> door_icon_arc_points(float cx, float cy);

}  // namespace ortval::symbole
