/*
 * Derives a section line from the extent of the walls and chooses between the drawn line, the
 * second line and this preset.
 */
#include "ortval-plan/src/modell/netze/modell/section_line.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ortval::netze {

SectionLine default_section_line(const gebaeude::Items& working, bool vertical) {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const gebaeude::Item& it : working) {
    if (it.kind != gebaeude::Kind::wall) continue;
    for (const gebaeude::Pt& p : {it.a, it.b}) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) {
    x0 = 0;
    x1 = 12;
    y0 = 0;
    y1 = 8;
  }
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  if (vertical) {
    const double h = (y1 - y0) / 2 + 1;
    return {{mx, my - h}, {mx, my + h}};
  }
  const double h = (x1 - x0) / 2 + 1;
  return {{mx - h, my}, {mx + h, my}};
}

SectionLine current_section_line(const std::optional<SectionLine>& drawn,
                                 const std::optional<SectionLine>& second, const gebaeude::Items& working) {
  // A line shorter than 5 cm, such as a click without a drag, has no usable direction and falls
  // through to the next choice.
  if (drawn && std::hypot(drawn->first.x - drawn->second.x, drawn->first.y - drawn->second.y) >= 0.05)
    return *drawn;
  if (second) return *second;
  return default_section_line(working, false);
}

}  // namespace ortval::netze
