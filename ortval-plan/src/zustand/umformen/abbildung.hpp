#pragma once
// Mapping through a transform: the selection onto the ids of its copies. Profile edges map through the
// kernel's `transform_edge`, which the profile tools share.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace ortval::umformen {

// The copies' ids of the selected ids, in ascending order of the selected ids; ids without an entry are
// left out.
std::vector<std::uint32_t> remap_selection(const std::set<std::uint32_t>& selected,
                                           const std::map<std::uint32_t, std::uint32_t>& ids);

}  // namespace ortval::umformen
