#pragma once
// A kept room's contour as the user corrected it: the corner offsets applied in the plan and mapped back
// into the scan, the walls' lengths and openings checked, and the plan axes of the walls drawn from it.
#include <utility>
#include <vector>

#include "Duzurazoruz/src/bestand/elements.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/modell/recipe.hpp"

namespace ortval::laserscan::modell {

// The scan point whose plan position is that of `p` moved by `offset` (plan metres).
duzurazoruz::bestand::Vec2 shift_scan_point(const Transform& transform, const duzurazoruz::bestand::Vec2& p,
                                            const Pt& offset);

// The choice's name, wall count, height, slabs and drawn walls; then the room with every wall's ends moved
// by its corner offsets, each wall 0.05 to 10,000 long with at most 200 gaps, and each window and door of a
// drawn wall inside its wall and below the clear height (a door on the floor).
grundlage::Result<duzurazoruz::bestand::Room> validate_scan_room_contour(
    const Choice& choice, const duzurazoruz::bestand::Room& room, const Transform& transform);

struct PlanSegment {
  Pt a, b;
  friend bool operator==(const PlanSegment&, const PlanSegment&) = default;
};

struct DerivedWalls {
  duzurazoruz::bestand::Room room;  // the corrected contour, scan coordinates
  std::vector<PlanSegment> axes;    // one plan axis per wall, joined at the corners
};

// The corrected contour's faces in the plan, each moved by half its wall's thickness to the wall axis
// (the side `opening_segment` takes), neighbouring axes meeting at their intersection.
grundlage::Result<DerivedWalls> area_plan_contour(const Choice& choice,
                                                  const duzurazoruz::bestand::Room& room,
                                                  const Transform& transform);

// The plan ends of a window or door: along the wall's mapped face, moved by half the thickness to the axis.
PlanSegment opening_segment(const Cut& cut, const duzurazoruz::bestand::Wall& wall,
                            const Transform& transform, double thick);

}  // namespace ortval::laserscan::modell
