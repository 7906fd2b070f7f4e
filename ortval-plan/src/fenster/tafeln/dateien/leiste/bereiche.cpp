/*
 * Draws a magnifier from a circle and a thicker handle line, offset around a given centre, into a
 * draw list.
 */
#include <imgui.h>

#include "ortval-plan/src/fenster/tafeln/dateien/leiste/marke.hpp"

namespace ortval::dateien::leiste {

void paint_search_shape(ImDrawList* dl, float x, float y, std::uint32_t rgba) {
  dl->AddCircle(ImVec2(x - 1.5f, y - 1.5f), 5, rgba, 0, 1.6f);
  dl->AddLine(ImVec2(x + 2.2f, y + 2.2f), ImVec2(x + 6, y + 6), rgba, 1.8f);
}

}  // namespace ortval::dateien::leiste
