#pragma once
// A chosen route variant turned into network objects: bends at its corners and links with the task's
// cross-section, the re-routed link removed. The result is a new network; the caller installs it.
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/netze/koordination/route.hpp"

namespace ortval::netze {

grundlage::Result<Network> apply_route_variant(const RouteSearchState& state, const Network& network,
                                               const gebaeude::Items& working, const projekt::Book& model);

// "2 Konflikte   ·   1 Nähefall".
std::string clash_summary_text(const std::vector<Clash>& clashes);

}  // namespace ortval::netze
