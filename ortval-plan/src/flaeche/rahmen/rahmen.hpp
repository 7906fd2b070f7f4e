#pragma once
// Whether a drawing item is caught by a selection frame, and toggling an id in a selection.
#include <cstdint>
#include <set>

#include "ortval-plan/src/gebaeude/item.hpp"

namespace ortval::flaeche {

// Two corners in model metres: where the drag started and where the pointer is. Dragged to the right
// (end.x ≥ start.x) it takes whole items only; dragged to the left every item it touches.
struct SelectionFrame {
  gebaeude::Pt start, end;
};

bool item_in_selection_frame(const SelectionFrame& frame, const gebaeude::Item& item);

// Removes the id when present, else inserts it.
void toggle_selection(std::set<std::uint32_t>& selection, std::uint32_t id);

}  // namespace ortval::flaeche
