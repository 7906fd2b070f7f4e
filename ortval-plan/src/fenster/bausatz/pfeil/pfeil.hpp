#pragma once
// The filled arrowhead the transform tools put at the tip of an offset: the plan field's move and copy
// offset ends in it.
struct ImDrawList;

namespace ortval::pfeil {

// The three corners of the head: the tip, then the two back corners `length` behind it along the direction
// (dx, dy) and 6/17 of the length to either side. A zero or non-finite direction gives no head.
struct ArrowHead {
  float x[3]{}, y[3]{};
};
bool offset_arrow_head(float tip_x, float tip_y, float dx, float dy, float length, ArrowHead& head);

// Paints the head filled in `colour` (an ImGui colour); nothing for a direction without length.
void paint_offset_arrow(ImDrawList* painter, float tip_x, float tip_y, float dx, float dy, float length,
                        unsigned colour);

}  // namespace ortval::pfeil