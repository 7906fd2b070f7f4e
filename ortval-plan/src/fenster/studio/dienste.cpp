/*
 * Builds display labels for walls and openings and lengthens plan segments, without keeping any
 * state.
 */
#include "ortval-plan/src/fenster/studio/dienste.hpp"

#include <algorithm>
#include <cmath>

namespace ortval::studio {

std::string element_label(std::uint32_t element, std::uint32_t wall) {
  return element == wall ? "Wand " + std::to_string(wall) : "Fenster " + std::to_string(element);
}

std::string wall_tag_label(std::int32_t number) {
  return "W-" + std::to_string(number);
}

std::pair<gebaeude::Pt, gebaeude::Pt> extend_segment_both_ends(gebaeude::Pt a, gebaeude::Pt b) {
  // The floor avoids dividing by zero: coincident points get a zero direction and come back
  // unmoved, while (0,0)-(4,0) becomes (-2,0)-(6,0).
  const double d = std::max(std::hypot(b.x - a.x, b.y - a.y), 1e-8);
  const double ux = (b.x - a.x) / d, uy = (b.y - a.y) / d;
  return {{a.x - 2 * ux, a.y - 2 * uy}, {b.x + 2 * ux, b.y + 2 * uy}};
}

}  // namespace ortval::studio
