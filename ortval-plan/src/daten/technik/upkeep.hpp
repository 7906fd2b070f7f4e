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

// The nodes of a sample's lights and air outlets, storey by storey (the active one read from `working`) in
// item order: lights carry 24, 18, 18, 36 W in turn and air outlets 25, 45 m³/h, both counts starting anew on
// every storey. Every node joins group 1, so that the list passes `validate_technical_nodes`.
std::vector<Node> assign_fixture_loads(const std::vector<gebaeude::Item>& working,
                                       const std::optional<gebaeude::House>& house);

// The first problem of the list, as the store and the dialogs refuse it.
grundlage::Result<void> validate_technical_nodes(const std::vector<Node>& nodes);

}  // namespace ortval::technik
