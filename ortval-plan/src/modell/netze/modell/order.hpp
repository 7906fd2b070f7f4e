#pragma once
// Deep copy of a network, the strand-tree visiting order of lists and schema, and an element's status text.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/netze/network.hpp"
#include "ortval-plan/src/modell/netze/modell/check.hpp"

namespace ortval::netze {

Network copy_network(const Network& network);

// Depth-first pre-order from each central unit in `sources`, then the points no central unit reaches, each
// point once, with its depth.
std::vector<std::pair<std::uint32_t, std::uint64_t>> network_tree_order(const NetworkCheck& check,
                                                                        const Network& network);

// The element's findings joined by a blank, or "Entwurf".
std::string element_status_text(const NetworkCheck& check, std::uint32_t id);

}  // namespace ortval::netze
