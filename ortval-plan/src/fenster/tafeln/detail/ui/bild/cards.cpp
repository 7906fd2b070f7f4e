/*
 * Draws up to three junction previews into a table row the caller has begun, each an invisible
 * button that fixes size and click area, with the picture painted over it and the label below.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/cards.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/painter.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"

namespace ortval::detail {

std::string junction_card_label(std::uint8_t kind) {
  return "D" + detail_ui::two_digits(kind + 1u) + "   " + std::string(detail_ui::junction_name(kind));
}

void junction_preview_cards(int columns, const detail::Spec& spec, const detail::Basis& basis,
                            std::uint8_t& selected) {
  for (int column = 0; column < std::min(columns, 3); ++column) {
    const auto kind = static_cast<std::uint8_t>(column);
    ImGui::TableSetColumnIndex(column);
    // The button has the same name in each column, so the column number keeps their ids apart.
    ImGui::PushID(column);
    // An empty button would fail the toolkit's size check; a card keeps at least one point.
    const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const bool clicked = ImGui::InvisibleButton("anschlusskarte", ImVec2(w, 0.66f * w));
    // Outside the visible area the drawing is skipped, but the button has already taken its place
    // in the layout.
    if (ImGui::IsItemVisible()) {
      const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
      ImDrawList* dl = ImGui::GetWindowDrawList();
      dl->AddRectFilled(lo, hi, look::col32(look::white), 4);
      detail_ui::DetailPicture picture;
      if (kind <= 2)
        detail_ui::draw_wall_detail(picture, kind, spec, basis);
      else
        detail_ui::draw_base_detail(picture, kind, spec, basis);
      dl->PushClipRect(lo, hi, true);
      paint_detail_picture(picture, dl, ScreenRect{lo.x, lo.y, w}, true);
      dl->PopClipRect();
    }
    // Refers to the button, since draw list calls add no item; after the label it would no longer
    // do so.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Diesen Anschluss im Detail öffnen");
    // Without a click `selected` keeps what the caller put there.
    if (clicked) selected = kind;
    stuecke::coloured_text(junction_card_label(kind), 13, stuecke::kAccent);
    ImGui::PopID();
  }
}

}  // namespace ortval::detail
