#pragma once
// Mapping through a transform: profile edges point by point, and the selection onto the ids of its copies.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Geometriekern/src/profil/aenderung.hpp"

namespace ortval::umformen {

// The same kind of edge with every defining point mapped; a stretch moves only the points in its frame.
geometriekern::Edge transform_edge(const geometriekern::Edge& edge, const geometriekern::Change& change);

// The copies' ids of the selected ids, in ascending order of the selected ids; ids without an entry are
// left out.
std::vector<std::uint32_t> remap_selection(const std::set<std::uint32_t>& selected,
                                           const std::map<std::uint32_t, std::uint32_t>& ids);

}  // namespace ortval::umformen
