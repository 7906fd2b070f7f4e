/*
 * Computes the two head strokes of an arrow and draws them with its shaft into an ImGui draw list.
 */
#include "ortval-plan/src/fenster/bausatz/plan/pfeil.hpp"

#include <cmath>
#include <numbers>

namespace ortval::plan {

std::array<ImVec2, 2> arrow_head_ends(float x, float y, float dx, float dy) {
  const ImVec2 tip{x + dx, y + dy};
  const double len = std::hypot(double(dx), double(dy));
  if (!(len > 0)) return {tip, tip};
  // This angle points from the tip back to the start, and the strokes open 36° to either side of
  // it. For (100, 0) they end about 20.2 behind the tip and 14.7 above and below it.
  const double back = std::atan2(-double(dy), -double(dx));
  std::array<ImVec2, 2> ends;
  for (int i = 0; i < 2; ++i) {
    const double a = back + (i ? -36.0 : 36.0) * std::numbers::pi / 180;
    ends[i] = {float(tip.x + std::cos(a) * len / 4), float(tip.y + std::sin(a) * len / 4)};
  }
  return ends;
}

void paint_arrow(ImDrawList* painter, float x, float y, float dx, float dy, float stroke,
                 std::uint32_t colour) {
  const ImVec2 tip{x + dx, y + dy};
  painter->AddLine({x, y}, tip, colour, stroke);
  for (const ImVec2 end : arrow_head_ends(x, y, dx, dy)) painter->AddLine(tip, end, colour, stroke);
}

}  // namespace ortval::plan
