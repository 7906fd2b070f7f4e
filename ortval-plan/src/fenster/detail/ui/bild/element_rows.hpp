#pragma once
// The element row and the tab row of the detail editor's side column: which wall or window the detail
// shows, chosen from the storey's walls and windows, and the tabs "Aufbau", "Prüfung", "Verlauf".
#include <cstdint>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::detail_ui {

// The pick of one frame; the side column focuses the picked element when it is another one.
struct ElementPick {
  bool clicked = false;
  std::uint32_t id{};
};

// "Wand 07", "Fenster 03".
std::string detail_element_text(const gebaeude::Item& item);
// The storey's walls and windows in list order.
std::vector<const gebaeude::Item*> detail_elements(const gebaeude::Items& items);
// Only a pick of another element moves the focus.
bool element_pick_moves_focus(const ElementPick& pick, std::uint32_t shown);
void detail_element_row(ElementPick& pick, const gebaeude::Items& items, std::uint32_t shown);

// "Prüfung •" while the element has a proposal.
std::string detail_tab_caption(std::uint8_t tab, bool has_proposal);
// Each tab (available − 14) / 3 wide.
float detail_tab_width(float available);
void detail_tab_row(std::uint8_t& tab, bool has_proposal);

}  // namespace ortval::detail_ui
