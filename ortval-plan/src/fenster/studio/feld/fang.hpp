#pragma once
// The point a click of the plan field would use: snapped to the drawing, locked to an axis through the
// step's first point, or free, with the short label shown to the user.
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

struct SnapInput {
  gebaeude::Pt raw;      // the unsnapped model point under the pointer
  bool sensing = false;  // the field is hovered or dragged
  bool alt = false, shift = false;
  std::optional<std::uint32_t> dragged;  // the element of a running drag, no snap target for itself
};

struct SnappedPointer {
  gebaeude::Pt point;
  std::string kind;   // "Endpunkt", "Mitte", "Schnittpunkt", "Kante", "Raster", "Frei" or "Achse"
  std::string label;  // as shown: "Orthogonal", "Wandachse", "Mittelpunkt", "Frei · Alt", "Fang aus", …
};

// Snap tolerance 8 points, the automatic wall axis within 4 points; searches the shown items through the
// state's item index, which the caller refreshes for them.
SnappedPointer snap_pointer(const app::EditorState& state, const SnapInput& in);

}  // namespace ortval::studio
