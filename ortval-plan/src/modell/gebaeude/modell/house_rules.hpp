#pragma once
// The house is trusted only after validate_house; add_storey and set_storey_clear_height change the
// storey stack under its rules. Plain functions over a house and the working list of its active storey.
#include <cstddef>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::gebaeude {

// Storey count and active index, datum, item count, the active stored list, roof, every storey's clear
// height, plate, items and wall heights with ids unique across the house, then the stairs.
grundlage::Result<void> validate_house(const House& house, const Items& working);
// What validate_house finds for a house that passed it and changed since only in values of working items,
// ids, order and count kept: the storeys it did not touch and the ids across the house give the verdict
// they gave, so only the active storey and the stairs are checked again.
grundlage::Result<void> validate_working_storey(const House& house, const Items& working);

// Appends a storey on top, empty or copying the top storey with fresh ids after the house's highest id.
// Every refusal, the final validation of the grown house included, leaves the house as it was.
grundlage::Result<void> add_storey(House& house, const Items& working, bool copy);

// Walls at the old clear height follow the new one; returns how many did. Nothing changes on a refusal,
// and an index past the storeys is refused.
grundlage::Result<std::size_t> set_storey_clear_height(House& house, Items& working, std::size_t n, double h);

// The model and working list without the top storey: its drawing, the names of the storeys it takes, the
// stairs that arrive at it with their log entries, and the construction details and detail history of its
// items go; the roof stays. When the top storey was active the one below becomes active. Refused for a
// single storey, while the ground storey or a reference plane depends on the top storey, and with the
// house check's message before and after.
struct StoreyRemoval {
  projekt::Book model;
  Items items;
};
grundlage::Result<StoreyRemoval> remove_top_storey(const Items& working, const projekt::Book& model);
// Its steps on the house copy, with `top` the index of the storey that goes.
grundlage::Result<void> release_storey_references(House& house, std::size_t top);
void drop_stairs_from_storey(std::vector<stufen::Stair>& stairs, std::size_t top);
void drop_stair_log_from_storey(std::vector<stufen::Log>& log, std::size_t top);

}  // namespace ortval::gebaeude
