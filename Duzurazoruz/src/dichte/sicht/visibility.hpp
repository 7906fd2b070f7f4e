#pragma once
// The visibility pass that finishes a depth map after the cell search.
#include <cstdint>
#include <vector>

#include "Duzurazoruz/src/dichte/depth.hpp"

namespace duzurazoruz::dichte {

// Depth steps, isolated cells and cells a partner sees hidden behind something nearer.
grundlage::Result<void> finish_depth_map(DepthMap& map, const std::vector<DepthPartner>& partners,
                                         ProgressContext& progress, std::uint64_t k, std::uint64_t n);

}  // namespace duzurazoruz::dichte
