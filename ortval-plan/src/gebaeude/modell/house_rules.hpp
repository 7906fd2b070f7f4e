#pragma once
// The house is trusted only after validate_house; add_storey and set_storey_clear_height change the
// storey stack under its rules. Plain functions over a house and the working list of its active storey.
#include <cstddef>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/gebaeude/modell/model.hpp"

namespace ortval::gebaeude {

// Storey count and active index, datum, item count, the active stored list, roof, every storey's clear
// height, plate, items and wall heights with ids unique across the house, then the stairs.
grundlage::Result<void> validate_house(const House& house, const Items& working);

// Appends a storey on top, empty or copying the top storey with fresh ids after the house's highest id.
// Every refusal, the final validation of the grown house included, leaves the house as it was.
grundlage::Result<void> add_storey(House& house, const Items& working, bool copy);

// Walls at the old clear height follow the new one; returns how many did. Nothing changes on a refusal,
// and an index past the storeys is refused.
grundlage::Result<std::size_t> set_storey_clear_height(House& house, Items& working, std::size_t n, double h);

}  // namespace ortval::gebaeude
