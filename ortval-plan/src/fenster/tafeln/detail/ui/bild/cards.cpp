#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/cards.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/painter.hpp"
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"

namespace ortval::detail_ui {

std::string junction_card_label(std::uint8_t kind) {
  if (kind > 4) return {};
  return "D0" + std::to_string(kind + 1) + "   " + std::string(junction_name(kind));
}

void junction_preview_cards(const detail::Spec& spec, const detail::Basis& basis, std::uint8_t& selected) {
  for (std::uint8_t k = 0; k < 3; ++k) {
    if (!ImGui::TableSetColumnIndex(k)) continue;
    ImGui::PushID(k);
    const float w = ImGui::GetContentRegionAvail().x;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton("karte", {std::max(w, 1.0f), std::max(0.66f * w, 1.0f)});
    if (ImGui::IsItemVisible()) {
      ImDrawList* list = ImGui::GetWindowDrawList();
      list->AddRectFilled(at, {at.x + w, at.y + 0.66f * w}, studio::col32(studio::white), 4);
      DetailPicture pic;
      if (k <= 2)
        draw_wall_detail(pic, k, spec, basis);
      else
        draw_base_detail(pic, k, spec, basis);
      list->PushClipRect(at, {at.x + w, at.y + 0.66f * w}, true);
      paint_detail_picture(pic, list, {at.x, at.y, w}, true);
      list->PopClipRect();
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Diesen Anschluss im Detail öffnen");
    if (clicked) selected = k;
    ImGui::PushStyleColor(ImGuiCol_Text, studio::col32(studio::teal));
    ImGui::TextUnformatted(junction_card_label(k).c_str());
    ImGui::PopStyleColor();
    ImGui::PopID();
  }
}

}  // namespace ortval::detail_ui
