#pragma once
// Corner points where three measuring surfaces meet, each backed by measured points of all three.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/flaechen/surfaces.hpp"

namespace duzurazoruz::flaechen {

struct SurfaceCorner {
  std::array<std::uint64_t, 3> surfaces{};  // 1-based positions, ascending
  Point3 point{};
  std::array<std::uint64_t, 3>
      nearest{};  // per surface, the record of its supporting point nearest the corner
  std::array<double, 3> distance{};
  std::array<double, 3>
      vertical_gap{};  // per steep surface, how far the corner lies beyond its points' heights
  friend bool operator==(const SurfaceCorner&, const SurfaceCorner&) = default;
};

grundlage::Result<std::vector<SurfaceCorner>> find_surface_corners(
    const std::vector<SurfaceProof>& surfaces, const std::vector<wolke::CloudPoint>& points);
std::optional<double> corner_vertical_gap(const SurfaceCorner& corner, std::size_t surface);

}  // namespace duzurazoruz::flaechen
