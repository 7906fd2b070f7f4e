#pragma once
// Making another storey the active one of a house: the working list goes back into the active storey's
// plan and the chosen storey's plan becomes the working list.
#include <cstddef>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

// Nothing happens when n is the active storey or not a storey of the house.
void swap_storey_items(House& house, Items& working, std::size_t n);

}  // namespace ortval::gebaeude
