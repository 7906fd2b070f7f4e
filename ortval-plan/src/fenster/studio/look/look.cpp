/*
 * Sets the Dear ImGui style for the editor and draws a choice button with colours of its own.
 * apply_theme writes colours and border widths, apply_look spacing and sizes; they touch different
 * fields, so either order works and repeating them adds nothing up. Both make the given context
 * current and leave it so.
 */
#include "ortval-plan/src/fenster/studio/look/look.hpp"

#include <imgui.h>

#include <string>

#include "Plattform/gui/fonts.hpp"

namespace ortval::studio {
namespace {

ImVec4 colour(Rgb c) {
  return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
}

}  // namespace

void apply_theme(ImGuiContext* gui) {
  ImGui::SetCurrentContext(gui);
  ImGuiStyle& style = ImGui::GetStyle();
  // Comes first because it refills the colour table; run later, it would overwrite the entries set
  // below.
  ImGui::StyleColorsLight(&style);
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = colour(text_navy);
  c[ImGuiCol_Border] = colour(border_grey);
  style.FrameBorderSize = 1.0f;
  style.WindowBorderSize = 1.0f;
  for (ImGuiCol col : {ImGuiCol_FrameBgHovered, ImGuiCol_ButtonHovered, ImGuiCol_HeaderHovered})
    c[col] = colour(pale_grey_blue);
  for (ImGuiCol col : {ImGuiCol_FrameBgActive,
                       ImGuiCol_ButtonActive,
                       ImGuiCol_HeaderActive,
                       ImGuiCol_Header,
                       ImGuiCol_TextSelectedBg})
    c[col] = colour(pale_teal);
  c[ImGuiCol_NavHighlight] = colour(teal);
  c[ImGuiCol_CheckMark] = colour(teal);
  c[ImGuiCol_SliderGrabActive] = colour(teal);
  // The two background fills that take white: windows and pop-ups.
  c[ImGuiCol_WindowBg] = colour(white);
  c[ImGuiCol_PopupBg] = colour(white);
}

void apply_look(ImGuiContext* gui) {
  ImGui::SetCurrentContext(gui);
  ImGuiStyle style = ImGui::GetStyle();
  style.ItemSpacing = ImVec2(6, 6);
  style.FramePadding = ImVec2(9, 6);
  style.GrabMinSize = 26;
  style.ScrollbarSize = 14;
  ImGui::GetStyle() = style;
  // Body text is Inter at 14 points, the atlas default; buttons take "Semi" where they are drawn.
}

// The text doubles as the ImGui id, so two choices with the same wording in one window need
// different id scopes around them.
ButtonResponse semi_choice_button(float width, std::string_view text, bool selected) {
  const auto& fonts = plattform::gui::fonts();
  if (fonts.semi) ImGui::PushFont(fonts.semi);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(selected ? white : text_navy));
  ImGui::PushStyleColor(ImGuiCol_Button, colour(selected ? teal : pale_grey_blue));
  ImGui::PushStyleColor(ImGuiCol_Border, colour(selected ? teal : border_grey));
  std::string label(text);
  ButtonResponse r;
  r.clicked = ImGui::Button(label.c_str(), ImVec2(width, 34));
  // Hover and size describe the last submitted item, so both are read before anything else is
  // drawn.
  r.hovered = ImGui::IsItemHovered();
  r.height = ImGui::GetItemRectSize().y;
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(2);
  if (fonts.semi) ImGui::PopFont();
  return r;
}

}  // namespace ortval::studio
