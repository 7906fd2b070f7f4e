#pragma once
// The slab outline traced along the outer wall axes of a storey.
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::platte {

// The outer boundary of the planar graph of the wall axes, split where they meet or cross: a valid
// outline with positive signed area starting at its top-most, then left-most corner. Walls only; 1e-6 m
// for contact and merging.
grundlage::Result<std::vector<gebaeude::Pt>> build_slab_outline(const std::vector<gebaeude::Item>& items);

}  // namespace ortval::platte
