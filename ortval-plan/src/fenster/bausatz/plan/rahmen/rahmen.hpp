#pragma once
// Whether a drawing item is caught by a selection frame, and toggling an id in a selection.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::plan {

// Two corners in model metres: where the drag started and where the pointer is. Dragged to the right
// (end.x ≥ start.x) it takes whole items only; dragged to the left every item it touches.
struct SelectionFrame {
  gebaeude::Pt start, end;
};

bool item_in_selection_frame(const SelectionFrame& frame, const gebaeude::Item& item);

// Removes the id when present, else inserts it.
void toggle_selection(std::set<std::uint32_t>& selection, std::uint32_t id);

// The selected items with the doors and windows of selected walls, in list order, shifted by the move
// drag's offset (dx, dy); empty without a move drag.
std::vector<gebaeude::Item> moved_selection_copies(const std::optional<gebaeude::Pt>& move_offset,
                                                   const std::vector<gebaeude::Item>& items,
                                                   const std::set<std::uint32_t>& selection);

// New or changed against the reference: thickness, height, sill, host, swing side, kind or an end point
// differs (a NaN never equals); every item differs from an empty reference.
bool item_differs_from_reference(const std::map<std::uint32_t, gebaeude::Item>& reference,
                                 const gebaeude::Item& item);

}  // namespace ortval::plan