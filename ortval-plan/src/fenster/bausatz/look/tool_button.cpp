/*
 * Paints a button by hand over an invisible toolkit button, which supplies the click, hover and
 * disabled state. That state, together with the selection and the surface, picks the fill and the
 * ink. The fill goes into the window's draw list before the icon and label, so that they lie on
 * top of it.
 */
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"

namespace ortval::look {
namespace {

// Opaque, faded like the toolkit's own widgets in a disabled area.
ImU32 rgb(Rgb c) {
  // In a disabled area the toolkit lowers the style's alpha; at 0.6 this gives 153.
  return col32(c, static_cast<int>(255 * ImGui::GetStyle().Alpha + 0.5f));
}

void centred_label(ImDrawList* draw, std::string_view label, float size, ImVec2 centre, ImU32 ink) {
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  // As in the toolkit's own buttons, text after "##" names the button and is not painted.
  label = label.substr(0, label.find("##"));
  const char* begin = label.data();
  const char* end = begin + label.size();
  // The end pointer is passed because a string_view need not end in a null; wrap width 0 keeps the
  // label on one line.
  const ImVec2 extent = font->CalcTextSizeA(size, 10000, 0, begin, end);
  draw->AddText(font, size, ImVec2(centre.x - extent.x / 2, centre.y - extent.y / 2), ink, begin, end);
}

}  // namespace

ToolResponse tool_button(float width, float height, std::string_view icon, std::string_view label,
                         bool selected, bool dark_surface) {
  // The id comes from icon and label, so two buttons alike in both need a different "##" suffix or
  // id scope.
  const std::string id = "##tool" + std::string(icon) + std::string(label);
  // Read before the invisible button is placed, which moves the cursor on.
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  ToolResponse r;
  r.clicked = ImGui::InvisibleButton(id.c_str(), ImVec2(width, height));
  r.hovered = ImGui::IsItemHovered();
  // A button in a disabled area still shows the hover fill and the pointing hand under the pointer.
  const bool pointed = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  // Reads the item just placed. A disabled button keeps its selected fill but not the selected
  // ink.
  const bool enabled = (ImGui::GetItemFlags() & ImGuiItemFlags_Disabled) == 0;
  std::optional<ImU32> fill;
  ImU32 ink = dark_surface ? rgb(white) : rgb(text_navy);
  if (!dark_surface) {
    if (selected) {
      fill = rgb(pale_teal);
      if (enabled) ink = rgb(teal);
    } else if (pointed) {
      fill = rgb(hover_grey);
    }
  } else {
    if (selected) {
      fill = rgb(light_teal);
      if (enabled) ink = rgb(dark_ink);
    } else if (pointed) {
      fill = rgb(dark_hover);
    }
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 bottom_right(top_left.x + width, top_left.y + height);
  if (fill) draw->AddRectFilled(top_left, bottom_right, *fill, 6);
  const float cx = top_left.x + width / 2, cy = top_left.y + height / 2;
  // Stacked layout: at height 56 the icon's centre is 20 below the top and the label's 40.
  if (height > 40) {
    if (!icon.empty()) symbole::paint_icon(draw, cx, cy - 8, icon, ink);
    if (!label.empty()) centred_label(draw, label, 11.5f, ImVec2(cx, cy + 12), ink);
  } else {
    float label_x = cx;
    if (!icon.empty()) {
      symbole::paint_icon(draw, label.empty() ? cx : top_left.x + 18, cy, icon, ink);
      // Shifts the label clear of the icon: at width 100 the icon is centred at 18, the label at
      // 61.
      label_x += 11;
    }
    if (!label.empty()) centred_label(draw, label, 12.5f, ImVec2(label_x, cy), ink);
  }
  if (pointed) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  return r;
}

}  // namespace ortval::look
