#pragma once
// Computing a depth map: the per-cell search over the grid of a prepared map, then the visibility pass.
#include <cstdint>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/dichte/depth.hpp"

namespace duzurazoruz::dichte {

// Standalone (no cross map) or as map 0 or 1 of a cross-check, which counts progress over both maps.
grundlage::Result<DepthMap> compute_depth_map(const Solution& solution, const std::vector<GrayImage>& images,
                                              const Lens& lens, std::uint64_t reference,
                                              std::uint64_t cell_size, ProgressContext& progress,
                                              std::optional<int> cross_map = std::nullopt);

}  // namespace duzurazoruz::dichte
