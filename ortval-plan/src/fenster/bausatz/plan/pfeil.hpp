#pragma once
// The move arrow of the transform previews (the transform tools own it); the profile canvas draws its
// shaping previews with it too.
#include <imgui.h>

#include <array>
#include <cstdint>

namespace ortval::plan {

// The ends of an arrow's two head strokes at the tip (x + dx, y + dy): a quarter of the vector long, 36°
// either side back along it. Both at the tip for a zero vector.
std::array<ImVec2, 2> arrow_head_ends(float x, float y, float dx, float dy);
// A line from (x, y) along (dx, dy) with its head strokes.
void paint_arrow(ImDrawList* painter, float x, float y, float dx, float dy, float stroke,
                 std::uint32_t colour);

}  // namespace ortval::plan