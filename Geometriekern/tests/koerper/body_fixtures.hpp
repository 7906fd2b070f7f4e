#pragma once
// Guides and bodies shared by the body tests.
#include <cmath>

#include "Geometriekern/src/profil/profil.hpp"

namespace geometriekern::koerper {

// A 5 m line along +x, then a quarter arc of radius 10 turning left (positive sense) up to (15, 10).
inline Path line_and_arc_guide() {
  const double h = std::sqrt(0.5);
  return Path{{0, 0}, {Line{{5, 0}}, Arc{{5 + 10 * h, 10 - 10 * h}, {15, 10}}}};
}

}  // namespace geometriekern::koerper
