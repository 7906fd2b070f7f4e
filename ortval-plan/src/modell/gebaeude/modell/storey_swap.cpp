#include "ortval-plan/src/modell/gebaeude/modell/storey_swap.hpp"

#include <utility>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::gebaeude {

void swap_storey_items(House& house, Items& working, std::size_t n) {
  if (n == house.active || n >= house.levels.size()) return;
  store_plan(house.levels[house.active], std::move(working));
  working.clear();
  auto plan = std::move(house.levels[n].plan);
  store_plan(house.levels[n], {});
  // A list no one else holds could be taken over, but the stored lists are immutable: copy them.
  if (plan) working = plan->items;
  house.active = n;
}

}  // namespace ortval::gebaeude
