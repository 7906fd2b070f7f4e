#pragma once
// Where wall axes meet: for each end of each wall the walls whose axis passes through that end point, and
// how far each layer boundary runs along the axis at that end (beyond it at an outside corner, short of
// it where the wall butts against another). Walls are addressed by their index in the build-up list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ortval-plan/src/modell/ebenen/schichten/buildup.hpp"

namespace ortval::schichten {

// position: 1 the end lies at the partner's start, -1 at its end, 0 inside its axis.
struct JunctionEntry {
  std::size_t partner{};
  std::int8_t position{};
  friend bool operator==(const JunctionEntry&, const JunctionEntry&) = default;
};

// At most four partners per end; later ones are not recorded.
struct EndJunctions {
  static constexpr std::size_t capacity = 4;
  std::array<JunctionEntry, capacity> entries{};
  std::size_t count{};
  const JunctionEntry* begin() const { return entries.data(); }
  const JunctionEntry* end() const { return entries.data() + count; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const JunctionEntry& operator[](std::size_t i) const { return entries[i]; }
};

// ends[0] at a, ends[1] at b.
struct WallJunctions {
  std::array<EndJunctions, 2> ends;
};

// End points sorted by x, by y and into a grid of cells; each wall scans whichever of its two coordinate
// ranges and its grid cells holds the fewest, so the work follows the end points near each wall, never
// all pairs. 1e-7 m for touching.
std::vector<WallJunctions> find_wall_junctions(const std::vector<WallBuildUp>& walls);

// Along-axis position of a boundary at depth d at end 0 or 1, measured from that end's point in the wall's
// direction. boundary_type: 0 outer face, 1 after the render, 2 after the insulation, 3 before the plaster,
// 4 and above inner face; it picks the partner's matching boundary where two layered walls turn a corner
// in drawing direction. Clamped to 49 % of the wall length; 0 for an intersection farther than four times
// the sum of the thicknesses.
double layer_end_extent(const std::vector<WallBuildUp>& walls, std::size_t wall, int end,
                        const EndJunctions& entries, double depth, std::size_t boundary_type);

// (start extent, end extent) per boundary, outer face first, inner face last.
std::vector<std::array<double, 2>> layer_boundary_extents(const std::vector<WallBuildUp>& walls,
                                                          const WallJunctions& junctions, std::size_t wall);

// The plan outline of every wall of the items, in item order, its ends cut where it meets other walls at
// any angle: outer and inner faces run to the partner's faces as the layer spans do (mitred at corners,
// butted at T joints), so that the outlines of a wall run meet without gap or overlap. Corners: the +n
// face from a to b, then the −n face from b to a. A wall without length or thickness keeps its plain band.
struct JoinedWallOutline {
  std::array<Pt, 4> corners{};
  std::size_t item{};
};
std::vector<JoinedWallOutline> joined_wall_outlines(const Items& items);

}  // namespace ortval::schichten
