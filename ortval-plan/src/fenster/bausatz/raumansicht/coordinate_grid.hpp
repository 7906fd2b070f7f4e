#pragma once
// One reference point entered twice, in project axes and in national survey coordinates: the rows of the
// survey coordinate-system dialog's grid "Derselbe Punkt in beiden Systemen".
#include <array>

namespace ortval::raum::fenster {

// Draws three rows into the four-column table the caller opened; `changed` is or-ed with every field's edit.
void show_coordinate_pair_grid(std::array<double, 3>& project, std::array<double, 3>& national,
                               bool& changed);

}  // namespace ortval::raum::fenster
