#pragma once
// Solving a network of capture areas: areas are placed outward from the project reference, level by level,
// each through a fit on at least three shared anchors, and every link is then checked.
#include <vector>

#include "Duzurazoruz/src/uebergang/areas.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::uebergang {

// `available`: one flag per area, whether its capture is present, unchanged and agrees with its marks.
// Input errors and a linked mark mapped outside the coordinate limit fail the whole check; everything else
// is reported per link.
grundlage::Result<TransitionNetwork> check_transition_network(const std::vector<Station>& areas,
                                                              const std::vector<bool>& available);

}  // namespace duzurazoruz::uebergang
