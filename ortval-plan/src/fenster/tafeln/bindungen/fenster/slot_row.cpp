/*
 * Draws one slot row of the bindings window and turns a choice from its combo box into a change of
 * the pending binding. The storey's items are filtered by kind, shown as labels, and the chosen
 * one goes to pick_item_for_binding, the same call that a click in the plan ends in. The state
 * lives in BindingsWindow, so the row reads the slot's present item from there in each frame.
 */
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/slot_row.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::bindungen {
namespace {

using gebaeude::Kind;

std::uint32_t slot_item(const BindingsWindow& w, NextPick slot) {
  return slot == NextPick::a ? w.pending.a_item : w.pending.b_item;
}

// The result points into items and lasts no longer than that list stays unchanged; an id without
// an item gives null, which binding_item_text turns into "Wählen".
const Item* find_item(const Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

}  // namespace

bool binding_item_offered(Kind kind, bool openings_allowed) {
  if (kind == Kind::wall || kind == Kind::line) return true;
  return openings_allowed && (kind == Kind::door || kind == Kind::window);
}

std::string binding_item_text(const Item* item) {
  if (!item) return "Wählen";
  return gebaeude::component_label(*item) + " · " + std::string(gebaeude::kind_word(item->kind));
}

// The pointers refer to elements of items, so the result must not outlive the list or a change to
// it.
std::vector<const Item*> binding_item_choices(const Items& items, bool openings_allowed) {
  std::vector<const Item*> out;
  for (const Item& i : items)
    if (binding_item_offered(i.kind, openings_allowed)) out.push_back(&i);
  return out;
}

void assign_binding_item(BindingsWindow& w, NextPick slot, const Item& item, const Items& working,
                         const projekt::Book& model) {
  // The slot is armed first because pick_item_for_binding is told through w.next which side to
  // fill.
  w.next = slot;
  pick_item_for_binding(w.pending, w.next, item, working, model);
}

void show_binding_item_list(const SlotRow& row, BindingsWindow& w, const Items& working,
                            const projekt::Book& model) {
  const std::uint32_t chosen = slot_item(w, row.slot);
  for (const Item* item : binding_item_choices(working, row.openings_allowed)) {
    // Two items may carry the same label; the item id keeps their ImGui ids apart.
    ImGui::PushID(static_cast<int>(item->id));
    const bool picked = look::selectable(binding_item_text(item).c_str(), item->id == chosen);
    ImGui::PopID();
    if (picked) assign_binding_item(w, row.slot, *item, working, model);
  }
}

void show_binding_slot_row(const SlotRow& row, BindingsWindow& w, const Items& working,
                           const projekt::Book& model) {
  ImGui::PushID(row.slot == NextPick::a ? "slot-a" : "slot-b");
  const ImVec2 size(ImGui::CalcTextSize(row.caption.c_str()).x + 6, 0);
  // A click here arms the slot and leaves its present item in place.
  if (look::selectable(row.caption.c_str(), w.next == row.slot, 0, size)) w.next = row.slot;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Anschließend ein Bauteil im Plan anklicken");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(142);
  const std::string box = std::string("##bezug") + (row.slot == NextPick::a ? "A" : "B");
  const std::string closed = binding_item_text(find_item(working, slot_item(w, row.slot)));
  if (look::begin_combo(box.c_str(), closed.c_str())) {
    show_binding_item_list(row, w, working, model);
    ImGui::EndCombo();
  }
  ImGui::PopID();
}

}  // namespace ortval::bindungen
