#pragma once
// Snapping of the floor-plan cursor to one storey item list, and the item under the cursor. Lengths in
// metres; items are expected to pass check_item.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ortval-plan/src/kern/items.hpp"

namespace ortval::kern {

struct SnapPoint {
  Pt point;
  std::string_view label;  // "Endpunkt", "Mitte", "Schnittpunkt", "Kante", "Raster" or "Frei"
};

// End points before middles before crossings before edges before the grid; r not finite or not positive
// counts as 0, g not finite or not positive switches the grid off. leave_out skips the item with
// leave_out_id and the items it hosts.
SnapPoint find_snap_point(const Items& items, double x, double y, double r, double g, bool leave_out,
                          std::uint32_t leave_out_id);

// The item within `tolerance` of the cursor (walls and openings widened by half their thickness); doors
// and windows win, then the nearer item, then the one drawn later.
std::optional<std::uint32_t> pick_item(const Items& items, double x, double y, double tolerance);

}  // namespace ortval::kern
