#pragma once
// Small comparisons the inspector, the order worker and the assistant share, and the tests that tell
// whether a result prepared on an older plan state may still be applied.
#include <map>
#include <optional>

#include "ortval-plan/src/zustand/editor/assistant_order.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::app {

using ItemMap = std::map<std::uint32_t, Item>;

bool same_item_maps(const ItemMap& a, const ItemMap& b);

enum class Member { openings, drawn_parts, structure, any };
// The item's kind is in the member's set and the list holds an equal item with its number.
bool contains_unchanged_item(Member member, const Items& items, const Item& item);

// The wall the item is or that hosts it, with every door and window on that wall, in list order; empty
// when the item is missing or has no wall.
Items wall_group(const Items& items, std::uint32_t id);
// The order's context: no list at all (the whole plan) unless both flags are set, else the wall group,
// which is empty for an element without a wall.
std::optional<Items> wall_group(const Items& items, std::uint32_t id, bool wanted, bool allowed);

// The project and the active storey are unchanged, and so are the items the order was about: the wall
// group of a selected object, else the whole active list.
bool context_still_valid(const ContextSnapshot& context, const Document& state);

}  // namespace ortval::app
