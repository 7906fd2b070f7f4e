#pragma once
// The walls of an as-built scan model as the plan comparison reads them, the link of a plan wall to one of
// them, and the placement that carries scan coordinates into the plan.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <numbers>
#include <vector>

#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::laserscan::modell {

struct ScanWall {
  gebaeude::Pt start{}, end{};  // plane points in scan coordinates
};

struct ScanElement {
  std::vector<ScanWall> walls;
};

struct ScanModel {
  std::vector<ScanElement> elements;
};

// A plan wall's partner: element index into the scan model, wall index into that element's walls.
struct ScanWallLink {
  std::size_t element{}, wall{};
};

// Plan wall id → its scan wall.
using ScanWallLinks = std::map<std::uint32_t, ScanWallLink>;

// Scale k, origin (ox, oy), offset (tx, ty), rotation in degrees. The plan's y runs downwards, so the
// rotated y is mirrored.
struct ScanPlacement {
  double k{1}, ox{}, oy{}, tx{}, ty{}, theta_deg{};

  gebaeude::Pt to_plan(gebaeude::Pt p) const {
    const double t = theta_deg * std::numbers::pi / 180.0, c = std::cos(t), s = std::sin(t);
    const double x = p.x - ox, y = p.y - oy;
    return {tx + k * (x * c - y * s), ty + k * (-x * s - y * c)};
  }
};

}  // namespace ortval::laserscan::modell
