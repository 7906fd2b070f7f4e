#pragma once
// Whether the reveal of a door or window cuts into another wall: a separating-axis test of two rectangles
// in plan, strict by 1e-8 m.
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::typen::vergleich {

// The reveal is as long as the opening and `depth` deep, centred on its end points' midpoint; the wall is
// its axis with its thickness. An opening whose sill is at the wall's top or above cuts nothing.
bool reveal_overlaps_wall(const gebaeude::Item& opening, const gebaeude::Item& wall, double depth);

}  // namespace ortval::typen::vergleich
