#pragma once
// The walls of a scanned room joined at their junctions in plan and strung into chains: closed contours
// around a room (negative signed area) or open runs of walls.
#include <vector>

#include "Duzurazoruz/src/bestand/elements.hpp"

namespace duzurazoruz::bestand {

struct WallChain {
  std::vector<Wall> walls;  // oriented along the chain
  bool closed{};
  friend bool operator==(const WallChain&, const WallChain&) = default;
};

std::vector<WallChain> build_wall_chains(const std::vector<Wall>& walls);
// A simple polygon whose edges are at least 35 mm long.
bool is_simple_contour(const std::vector<Vec2>& points);

}  // namespace duzurazoruz::bestand
