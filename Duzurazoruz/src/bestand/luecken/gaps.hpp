#pragma once
// Gaps in a scanned wall (doors, windows, passages): empty regions of a grid over the wall, each edge
// measured from the wall points next to it.
#include <cstdint>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/bestand/elements.hpp"
#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::bestand {

// A point of the wall: t along the wall from a, h above the floor level.
struct GapSample {
  double t{}, h{};
  const wolke::CloudPoint* point{};
};

struct GapEdge {
  double position{};
  Witness witness;
  std::uint32_t support{};
};

enum class EdgeKind : std::uint8_t {
  side,      // binned by height, measured along the wall
  vertical,  // top or bottom: binned along the wall, measured in height
};

std::optional<GapEdge> refine_gap_edge(const std::vector<GapSample>& samples, EdgeKind kind, double lo,
                                       double hi, double edge, double outward, double cell, double spacing);
// At most 64 openings, ordered by start; never fails.
std::vector<Opening> find_wall_gaps(const Wall& wall, const std::vector<const wolke::CloudPoint*>& points,
                                    double base);

}  // namespace duzurazoruz::bestand
