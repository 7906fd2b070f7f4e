#pragma once
// The slot rows "A · Bezug" and "B · Folgebauteil" of the bindings window: the caption that arms the slot
// for the next plan click, and the box that picks the element from the storey's list instead.
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"

namespace ortval::bindungen {

// Walls and lines always; doors and windows only where the mode measures a distance; no other kind.
bool binding_item_offered(gebaeude::Kind kind, bool openings_allowed);
// "F-03 · Fenster"; "Wählen" without an element.
std::string binding_item_text(const Item* item);
// The offered items of the storey in list order.
std::vector<const Item*> binding_item_choices(const Items& items, bool openings_allowed);

// Puts `item` into `slot`, re-measures the binding (a distance mode keeps the measured length as its
// target) and arms the other slot.
void assign_binding_item(BindingsWindow& w, NextPick slot, const Item& item, const Items& working,
                         const projekt::Book& model);

struct SlotRow {
  NextPick slot{NextPick::a};
  std::string caption;  // "A · Bezug", "B · Folgebauteil"
  bool openings_allowed{};
};

// The caption as a selectable label (selected while it is armed), then the 142-point box "bezug"+slot.
void show_binding_slot_row(const SlotRow& row, BindingsWindow& w, const Items& working,
                           const projekt::Book& model);
// The list of the box; a choice arms the row's slot and assigns the item.
void show_binding_item_list(const SlotRow& row, BindingsWindow& w, const Items& working,
                            const projekt::Book& model);

}  // namespace ortval::bindungen
