/*
 * Supplies the inspector's kind titles, its styled button and the entry to its parameter fields.
 * The fields themselves are drawn by the shared geometry editor, which changes the item in place;
 * only the button sets its own colours, frame and font size.
 */
#include "ortval-plan/src/fenster/tafeln/inspektor/parameters.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/geometry.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::inspektor {
using gebaeude::Item;
using gebaeude::Kind;

std::string_view kind_title(Kind kind) {
  return gebaeude::kind_word(kind);
}

bool inspector_button(std::string_view text, bool primary, bool enabled) {
  const ImVec4 navy = look::vec4(look::text_navy), red = look::vec4(look::warning_red);
  const ImVec4 grey_fill = look::vec4(look::border_grey), teal = look::vec4(look::teal);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 5);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
  // Primary wins over the delete colour: a primary "Löschen" would be white on teal.
  ImGui::PushStyleColor(ImGuiCol_Text, primary ? look::vec4(look::white) : (text == "Löschen" ? red : navy));
  ImGui::PushStyleColor(ImGuiCol_Button, primary ? teal : grey_fill);
  ImGui::BeginDisabled(!enabled);
  // A string_view need not end in a null character, which c_str() guarantees.
  const std::string label(text);
  // The scale is relative to the font's own size, so the text is 13 high whatever font is loaded.
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  const bool clicked = look::button(label.c_str(), ImVec2(ImGui::GetContentRegionAvail().x, 32));
  ImGui::SetWindowFontScale(1);
  ImGui::EndDisabled();
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(2);
  return clicked && enabled;
}

bool edit_item_parameters(Item& it, const std::vector<Item>& shown) {
  // The ID scope keeps the field IDs distinct from equal ones elsewhere in the window.
  ImGui::PushID("parameter");
  const bool changed = felder::show_item_geometry(it, shown);
  ImGui::PopID();
  return changed;
}

}  // namespace ortval::inspektor
