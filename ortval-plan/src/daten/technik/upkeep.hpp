#pragma once
// Upkeep of the fixture nodes: they follow the drawn lights and air outlets, and a stored list is checked.
#include <optional>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/technik/systems.hpp"

namespace ortval::technik {

// Keeps, in order, the nodes whose light or air outlet still exists on some storey (the active one read
// from `working`); run after every change of the item lists.
void prune_technical_nodes(std::vector<Node>& nodes, const std::vector<gebaeude::Item>& working,
                           const std::optional<gebaeude::House>& house);

// The first problem of the list, as the store and the dialogs refuse it.
grundlage::Result<void> validate_technical_nodes(const std::vector<Node>& nodes);

}  // namespace ortval::technik
