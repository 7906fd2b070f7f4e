#pragma once
// The state after a transform of every item that changes or is created, with the walls outside the
// selection that follow it. Pure over the snapshot and the storey list given; never touches the model.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/umformen/vorgang.hpp"

namespace ortval::umformen {

using Items = std::vector<Item>;

struct HostChange {
  std::uint32_t opening{}, before{}, after{};
  friend bool operator==(const HostChange&, const HostChange&) = default;
};

struct TransformResult {
  std::vector<HostChange> hosts;                  // every opening of the snapshot and of carried walls
  std::vector<std::uint32_t> fixed;               // openings whose end points did not change
  std::vector<std::uint32_t> interrupted;         // joined walls left behind with carrying off
  std::map<std::uint32_t, Item> next;             // changed and new items by (new) id
  std::map<std::uint32_t, std::uint32_t> copies;  // old id → new id
  std::set<std::uint32_t> chosen;                 // new ids the selection moves to
  std::set<std::uint32_t> following;              // ids outside the selection that change
  friend bool operator==(const TransformResult&, const TransformResult&) = default;
};

// The items that change only because they follow (carried walls, binding followers) and that the change
// summary names on no line of its own: every id of `following` that is not an opening of `hosts`.
std::size_t unlisted_followers(const TransformResult& result);

// "Wand #12", "Fenster #7", …
std::string item_label(const Item& item);
Pt unit_direction(const Item& item);
grundlage::Result<const Item*> single_wall_or_line(const TransformSnapshot& snapshot);

// `storey`: the active storey's current list, searched for joined walls.
grundlage::Result<TransformResult> compute_transform_result(const Items& storey,
                                                            const TransformSnapshot& snapshot,
                                                            const TransformOperation& op);

// Joined walls outside the selection follow the moved walls of `result` (or, with carrying off, are listed
// as interrupted); openings in carried walls keep their distance from the end that moved less.
grundlage::Result<void> follow_junctions(const Items& storey, const TransformSnapshot& snapshot,
                                         const TransformOperation& op, TransformResult& result);

}  // namespace ortval::umformen
