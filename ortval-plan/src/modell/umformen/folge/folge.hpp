#pragma once
// Edit operations on one storey's item list, with the walls joined to a single moved wall carried along.
// Pure over the values given; the caller's list is never changed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::umformen {

using kern::Item;
using kern::Items;
using kern::Op;
using kern::Pt;

// Where p lies after the wall `before` became `after`: on an end (within 1e-8 m) it takes that end, strictly
// inside the old axis (within 1e-8 m) it keeps its fraction along the wall, elsewhere it stays.
Pt follow_point(Pt p, const Item& before, const Item& after);

// The ids of set and move operations (changed) and of add and delete operations (created or removed).
struct OpIds {
  std::unordered_set<std::uint32_t> changed, created_or_removed;
};
OpIds op_ids(const std::vector<Op>& ops);

// The next wall of `items` at or after `cursor` that the operations moved: changed, not created or
// removed, present as a wall in `walls_after` with different end points (compared exactly). Advances the
// cursor behind the hit.
std::optional<std::pair<Item, Item>> find_changed_wall(
    const Items& items, std::size_t& cursor, const OpIds& ids,
    const std::unordered_map<std::uint32_t, const Item*>& walls_after);

// Applies the operations through the one edit path; with `carry`, walls whose ends sat on the one wall
// whose ends changed follow it (one level deep). `house_highest_id` as for kern::apply_item_ops.
grundlage::Result<Items> update_dependent_geometry(const Items& items, const std::vector<Op>& ops, bool carry,
                                                   std::uint32_t house_highest_id = 0);

}  // namespace ortval::umformen
