/*
 * Draws the chosen items as ticked check boxes and erases an unticked one from the caller's set,
 * with chosen_entry deciding label and editability for each row.
 */
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/chosen.hpp"

#include <imgui.h>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::eingabezeilen {

ChosenEntry chosen_entry(const gebaeude::Item& item, const std::set<std::uint32_t>& chosen,
                         std::uint8_t mode) {
  const bool opening = item.kind == gebaeude::Kind::door || item.kind == gebaeude::Kind::window;
  const std::string head = std::string(gebaeude::kind_word(item.kind)) + " " + std::to_string(item.id);
  // A door on chosen wall 3 stays locked even in mode 2. Once wall 3 is dropped, the door becomes
  // an ordinary entry, already for rows further down in the same frame.
  if (opening && chosen.contains(item.host))
    return {head + "   ·   Wand " + std::to_string(item.host), false};
  return {head, mode == 2};
}

bool chosen_items_list(const std::vector<gebaeude::Item>& items, std::set<std::uint32_t>& chosen,
                       std::uint8_t mode) {
  bool dropped = false;
  for (const gebaeude::Item& item : items) {
    if (!chosen.contains(item.id)) continue;
    const ChosenEntry entry = chosen_entry(item, chosen, mode);
    ImGui::PushID(static_cast<int>(item.id));
    ImGui::BeginDisabled(!entry.enabled);
    bool ticked = true;
    // An erased item is skipped from the next frame on, so its box vanishes instead of staying
    // unticked.
    if (look::checkbox(entry.label.c_str(), &ticked) && !ticked && entry.enabled) {
      chosen.erase(item.id);
      dropped = true;
    }
    ImGui::EndDisabled();
    ImGui::PopID();
  }
  return dropped;
}

}  // namespace ortval::eingabezeilen
