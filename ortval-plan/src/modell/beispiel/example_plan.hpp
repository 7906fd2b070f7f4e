#pragma once
// The fixed ground-floor drawing of the built-in example "Haus am Hof": 36 items.
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::beispiel {

// Walls 1-12, doors and windows 13-24 on their walls, dimensions 25-30, lights 31-34, air outlets 35-36.
std::vector<gebaeude::Item> build_example_plan();

}  // namespace ortval::beispiel
