/*
 * Computes the corners of an arrowhead from its tip and direction, then fills them as one triangle
 * on an ImGui draw list.
 */
#include "ortval-plan/src/fenster/bausatz/pfeil/pfeil.hpp"

#include <imgui.h>

#include <cmath>

namespace ortval::pfeil {

bool offset_arrow_head(float tip_x, float tip_y, float dx, float dy, float length, ArrowHead& head) {
  const float norm = std::hypot(dx, dy);
  // The negated test also rejects a NaN direction; `head` is left untouched.
  if (!(norm > 0) || !std::isfinite(norm) || !std::isfinite(length) || !(length > 0)) return false;
  // Length 17 along (1, 0) with the tip at (0, 0) puts the back corners at (−17, 6) and (−17, −6).
  const float ux = dx / norm, uy = dy / norm, side = length * 6 / 17;
  head.x[0] = tip_x, head.y[0] = tip_y;
  head.x[1] = tip_x - ux * length - uy * side, head.y[1] = tip_y - uy * length + ux * side;
  head.x[2] = tip_x - ux * length + uy * side, head.y[2] = tip_y - uy * length - ux * side;
  return true;
}

void paint_offset_arrow(ImDrawList* painter, float tip_x, float tip_y, float dx, float dy, float length,
                        unsigned colour) {
  ArrowHead h;
  if (!painter || !offset_arrow_head(tip_x, tip_y, dx, dy, length, h)) return;
  painter->AddTriangleFilled(ImVec2(h.x[0], h.y[0]), ImVec2(h.x[1], h.y[1]), ImVec2(h.x[2], h.y[2]), colour);
}

}  // namespace ortval::pfeil
