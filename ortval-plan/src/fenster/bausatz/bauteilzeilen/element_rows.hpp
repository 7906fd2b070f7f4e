#pragma once
// The element row and the tab row of the detail editor's side column: which wall or window the detail
// shows, chosen from the storey's walls and windows, and the tabs "Aufbau", "Prüfung", "Verlauf".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::bauteilzeilen {

// The pick of one frame; the side column focuses the picked element when it is another one.
struct ElementPick {
  bool clicked = false;
  std::uint32_t id{};
};

// The storey's walls and windows in list order.
std::vector<const gebaeude::Item*> detail_elements(const gebaeude::Items& items);
// Only a pick of another element moves the focus.
bool element_pick_moves_focus(const ElementPick& pick, std::uint32_t shown);
// The object of a detail: a wall by its thickness and height, a window by its width and height.
struct DetailObject {
  std::uint32_t window{}, wall{};  // equal for a wall detail
  float a_mm{}, b_mm{};
};
DetailObject detail_object_of(const detail::Basis& figures);
// "Wand 07" or "Fenster 03"; below it "240 × 2500 mm", for a window "Wand 07   ·   1200 × 1400 mm".
std::string detail_object_title(const DetailObject& d);
std::string detail_object_note(const DetailObject& d);
// The combo box "detail-object" with `object_list` as its list, and the note below.
void show_detail_object_row(const DetailObject& d, const std::function<void()>& object_list);
// The list of the combo box "detail-object": the storey's walls and windows that have wall figures, each
// with its number and dimensions, the shown one selected; a click picks it.
void detail_object_list(ElementPick& pick, const gebaeude::Items& items, std::uint32_t shown);
// The small plan in which a click picks a wall or window, then in a frame the combo box "detail-object" of
// the shown element with its dimensions below.
void detail_element_row(ElementPick& pick, const gebaeude::Items& items, std::uint32_t shown);

// "Prüfung •" while the element has a proposal.
std::string detail_tab_caption(std::uint8_t tab, bool has_proposal);
// Each tab (available − 14) / 3 wide.
float detail_tab_width(float available);
void detail_tab_row(std::uint8_t& tab, bool has_proposal);

}  // namespace ortval::bauteilzeilen