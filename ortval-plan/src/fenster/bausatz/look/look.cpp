#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <string>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"

namespace ortval::look {

// col32 packs as IM_COL32 does; an ImGui build with another channel order stops here.
static_assert(col32(Rgb{1, 2, 3}, 4) == IM_COL32(1, 2, 3, 4));
static_assert(col32(teal) == IM_COL32(0, 120, 140, 255));

void apply_theme(ImGuiContext* gui) {
  ImGui::SetCurrentContext(gui);
  ImGuiStyle& style = ImGui::GetStyle();
  ImGui::StyleColorsLight(&style);
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = vec4(text_navy);
  c[ImGuiCol_Border] = vec4(border_grey);
  style.FrameBorderSize = 1.0f;
  style.WindowBorderSize = 1.0f;
  for (ImGuiCol col : {ImGuiCol_FrameBgHovered, ImGuiCol_ButtonHovered, ImGuiCol_HeaderHovered})
    c[col] = vec4(pale_grey_blue);
  for (ImGuiCol col : {ImGuiCol_FrameBgActive,
                       ImGuiCol_ButtonActive,
                       ImGuiCol_HeaderActive,
                       ImGuiCol_Header,
                       ImGuiCol_TextSelectedBg})
    c[col] = vec4(pale_teal);
  c[ImGuiCol_NavHighlight] = vec4(teal);
  c[ImGuiCol_CheckMark] = vec4(teal);
  c[ImGuiCol_SliderGrabActive] = vec4(teal);
  // The two background fills that take white: windows and pop-ups.
  c[ImGuiCol_WindowBg] = vec4(white);
  c[ImGuiCol_PopupBg] = vec4(white);
}

void apply_look(ImGuiContext* gui) {
  ImGui::SetCurrentContext(gui);
  ImGuiStyle style = ImGui::GetStyle();
  style.ItemSpacing = ImVec2(6, 6);
  style.FramePadding = ImVec2(9, 6);
  style.GrabMinSize = 26;
  style.ScrollbarSize = 14;
  ImGui::GetStyle() = style;
  // Body text is Inter at 14 points, the atlas default; buttons take "Semi" where they are drawn. The
  // toolkit keeps no animation time: the look's own widgets fade by `animation_time`.
}

namespace {

// A value that moves towards 1 while `on` and back towards 0 otherwise, over `animation_time`, kept per
// item in the window's storage.
float state_fade(ImGuiID item, bool on) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = ImHashStr("state_fade", 0, item);
  const float step = ImGui::GetIO().DeltaTime / animation_time;
  const float t = ImClamp(storage->GetFloat(key, 0) + (on ? step : -step), 0.0f, 1.0f);
  storage->SetFloat(key, t);
  // An idle window draws only on input: ask for the frames that finish the fade.
  if (t > 0 && t < 1) plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  return t;
}

}  // namespace

ButtonResponse semi_choice_button(float width, std::string_view text, bool selected) {
  const auto& fonts = plattform::gui::fonts();
  if (fonts.semi) ImGui::PushFont(fonts.semi);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
  // The toolkit has one border for every state: the button draws its own below.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, vec4(selected ? white : text_navy));
  ImGui::PushStyleColor(ImGuiCol_Button, vec4(selected ? teal : pale_grey_blue));
  // The theme's pale hover fill would put the selected button's white text on white.
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, vec4(selected ? teal_hovered : row_hover_fill));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, vec4(selected ? teal_pressed : pale_teal));
  std::string label(text);
  ButtonResponse r;
  r.clicked = ImGui::Button(label.c_str(), ImVec2(width, 34));
  r.hovered = ImGui::IsItemHovered();
  r.height = ImGui::GetItemRectSize().y;
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar(2);
  if (fonts.semi) ImGui::PopFont();
  // 1 point, teal when selected; grey otherwise, turning teal under the pointer.
  const float hover = state_fade(ImGui::GetItemID(), r.hovered);
  const ImVec4 border =
      selected ? ImVec4(vec4(teal)) : ImLerp(ImVec4(vec4(border_grey)), ImVec4(vec4(teal)), hover);
  ImGui::GetWindowDrawList()->AddRect(
      ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ImGui::GetColorU32(border), 6.0f, 0, 1.0f);
  return r;
}

}  // namespace ortval::look
