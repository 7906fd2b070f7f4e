/*
 * Draws the element picker and the three-tab row of a detail view, with captions, filtering and
 * widths worked out in separate functions that do not draw. A choice in the drop-down is written
 * into the caller's pick, and element_pick_moves_focus then tells whether it leads to another
 * element.
 */
#include "ortval-plan/src/fenster/detail/ui/bild/element_rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/studio/look/look.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::detail_ui {

using gebaeude::Kind;

std::string detail_element_text(const gebaeude::Item& item) {
  char buf[40];
  // Pads to two digits without cutting longer numbers: 5 gives "Wand 05", 123 gives "Wand 123".
  std::snprintf(buf, sizeof buf, "%s %02u", item.kind == Kind::window ? "Fenster" : "Wand", item.id);
  return buf;
}

// The pointers refer into the given container and hold only while it is neither destroyed nor
// changed in a way that moves its items.
std::vector<const gebaeude::Item*> detail_elements(const gebaeude::Items& items) {
  std::vector<const gebaeude::Item*> out;
  for (const gebaeude::Item& i : items)
    if (i.kind == Kind::wall || i.kind == Kind::window) out.push_back(&i);
  return out;
}

// Choosing the element already shown counts as a click but moves nothing.
bool element_pick_moves_focus(const ElementPick& pick, std::uint32_t shown) { return pick.clicked && pick.id != shown; }

void detail_element_row(ElementPick& pick, const gebaeude::Items& items, std::uint32_t shown) {
  // With no item of that id the closed box shows a dash.
  auto it = std::find_if(items.begin(), items.end(), [&](const gebaeude::Item& i) { return i.id == shown; });
  const std::string closed = it != items.end() ? detail_element_text(*it) : std::string("–");
  ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x, 80.0f));
  if (ImGui::BeginCombo("##detailelement", closed.c_str())) {
    for (const gebaeude::Item* item : detail_elements(items)) {
      ImGui::PushID(static_cast<int>(item->id));
      // The pick is written only on a click and never cleared here, so resetting it is up to the
      // caller.
      if (ImGui::Selectable(detail_element_text(*item).c_str(), item->id == shown)) pick = {true, item->id};
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
}

std::string detail_tab_caption(std::uint8_t tab, bool has_proposal) {
  switch (tab) {
    case 0: return "Aufbau";
    case 1: return has_proposal ? "Prüfung •" : "Prüfung";
    default: return "Verlauf";
  }
}

// Takes off the two gaps of 7 between three tabs: 314 available gives 100 each. The minimum of 1
// keeps a very narrow panel from producing a zero or negative width.
float detail_tab_width(float available) { return std::max((available - 14) / 3, 1.0f); }

void detail_tab_row(std::uint8_t& tab, bool has_proposal) {
  const float width = detail_tab_width(ImGui::GetContentRegionAvail().x);
  for (std::uint8_t t = 0; t < 3; ++t) {
    if (t) ImGui::SameLine(0, 7);
    // One id per tab whatever its caption, so a press that starts on "Prüfung" ends on "Prüfung •".
    const std::string label = detail_tab_caption(t, has_proposal) + "###detailtab" + std::to_string(t);
    if (studio::semi_choice_button(width, label, tab == t).clicked) tab = t;
  }
}

}  // namespace ortval::detail_ui
