#pragma once
// Side lengths, largest extent and centre of a point box, and whether a point lies in it.
#include <algorithm>
#include <array>

#include "Duzurazoruz/src/kacheln/index.hpp"

namespace duzurazoruz::kacheln {

// max − min per axis; negative for an empty or inverted box.
inline std::array<double, 3> box_size(const Bounds& b) {
  return {b.max[0] - b.min[0], b.max[1] - b.min[1], b.max[2] - b.min[2]};
}
// The longest side, never below 0.
inline double box_max_extent(const Bounds& b) {
  const auto s = box_size(b);
  return std::max({s[0], s[1], s[2], 0.0});
}
inline std::array<double, 3> box_center(const Bounds& b) {
  return {(b.min[0] + b.max[0]) / 2, (b.min[1] + b.max[1]) / 2, (b.min[2] + b.max[2]) / 2};
}
// Faces included; a coordinate that is not a number is outside.
inline bool point_in_bounds(const Bounds& b, const std::array<double, 3>& p) {
  for (int a = 0; a < 3; ++a)
    if (!(p[a] >= b.min[a] && p[a] <= b.max[a])) return false;
  return true;
}

}  // namespace duzurazoruz::kacheln
