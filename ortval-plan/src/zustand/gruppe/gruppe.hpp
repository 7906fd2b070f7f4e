#pragma once
// Copying or moving the multiple selection of the active storey by one offset: the edit operations, fresh
// ids for copies that are unique in the whole house, and checks stricter than a single edit (bodies of
// the group may not overlap untouched ones, openings keep a valid wall).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::gruppe {

using IdMap = std::map<std::uint32_t, std::uint32_t>;  // source id → target id (itself for a move)

struct GroupResult {
  app::Items items;
  IdMap ids;
};

// The storey list after moving or copying the selection by the open offset input, without committing it;
// or the refusal the command would give.
grundlage::Result<GroupResult> offset_group(const app::EditorState& state);

// The selection plus every door and window whose host is selected.
std::set<std::uint32_t> expand_group_selection(const app::Items& items,
                                               const std::set<std::uint32_t>& selection);

// Move: identity. Copy: each id in ascending order gets the next id above the highest in use in the house.
IdMap group_id_map(const app::EditorState& state, const std::set<std::uint32_t>& expanded, bool copy);

// The selection's target ids.
std::set<std::uint32_t> map_group_selection(const IdMap& ids, const std::set<std::uint32_t>& selection);

// The bodies (the segment widened to its full thickness) of two items overlap; touching is no overlap.
bool bodies_overlap(const app::Item& p, const app::Item& q);

// The storey-wide overlap test of the bodies of the items in `ids` against every other wall, door and
// window: a sweep over boxes sorted by their smallest x, at most 40,000,000 pair visits.
grundlage::Result<void> find_body_overlap(const app::Items& items, const std::set<std::uint32_t>& ids);

// "1 Wand", "3 Türen": one text per plural kind label, ordered by the label; a count of 1 is singular.
std::vector<std::string> kind_count_texts(const std::map<std::string, std::size_t>& counts);

}  // namespace ortval::gruppe
