#pragma once
// Cross-check of a depth map against two depth maps computed afresh from two of its partner views: for every
// cell with a depth, the agreeing cells around its point in each cross map.
#include <array>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/dichte/depth.hpp"

namespace duzurazoruz::dichte {

struct CrossCheck {
  std::vector<std::array<std::optional<CrossSupport>, 2>> checks;  // one per cell of the map under test
  std::array<std::uint64_t, 2> views{};                            // pose indices, smaller first
  std::array<std::uint64_t, 2> valid{};                            // cells with a depth in each cross map
};

// Whether the cross map confirms the point: at least two agreeing cells around its pixel, the best of them.
std::optional<CrossSupport> probe_depth_map(const DepthMap& cross, const Vec3& point);
grundlage::Result<CrossCheck> cross_check_depth_map(const DepthMap& map, const Solution& solution,
                                                    const std::vector<GrayImage>& images,
                                                    ProgressContext& progress);

}  // namespace duzurazoruz::dichte
