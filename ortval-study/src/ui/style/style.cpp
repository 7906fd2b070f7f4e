/*
 * Sets up the window's look in an ImGui context and offers the number-text, outline and font
 * helpers that the pages build on. The theme is applied once a context exists, and fonts are best
 * loaded before it, because the frame padding is worked out from the body font's size. Reduced
 * motion has no variable of its own here: it lives in ImGui's cursor-blink setting and so belongs
 * to the current context.
 */
#include "ortval-study/src/ui/style/style.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"

namespace studie::ui {

namespace {

ImVec4 colour(int r, int g, int b, int a = 255) {
  return ImVec4(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
}

}  // namespace

void apply_study_theme(ImGuiContext* context) {
  // Has to come first: the font lookup, the style assignment and the reduced-motion switch below
  // all act on the current context.
  ImGui::SetCurrentContext(context);
  ImGuiStyle style;
  ImGui::StyleColorsLight(&style);
  style.ItemSpacing = ImVec2(8, 8);
  // The window shell has put the 14-point body font in the atlas; without it the toolkit's own 13-point font
  // stands in.
  const ImFont* body = ImGui::GetIO().FontDefault;
  // With the 14-point font the padding becomes 8, with the 13-point one 8.5; either way text and
  // padding add up to 30.
  style.FramePadding = ImVec2(10, frame_padding_y(7, body ? body->FontSize : 13));
  style.WindowRounding = 18;
  style.WindowBorderSize = 1;
  style.FrameRounding = 7;
  style.FrameBorderSize = 1;
  style.GrabRounding = 7;
  style.PopupRounding = 6;
  style.ChildRounding = 14;
  ImVec4* c = style.Colors;
  const ImVec4 text = colour(17, 32, 51);
  c[ImGuiCol_Text] = text;
  c[ImGuiCol_TextDisabled] = colour(82, 98, 120);
  c[ImGuiCol_WindowBg] = colour(255, 255, 255);
  c[ImGuiCol_ChildBg] = colour(255, 255, 255, 0);
  c[ImGuiCol_PopupBg] = colour(255, 255, 255);
  c[ImGuiCol_Border] = colour(215, 223, 232);
  c[ImGuiCol_FrameBg] = colour(247, 248, 250);
  c[ImGuiCol_FrameBgHovered] = colour(231, 244, 246);
  c[ImGuiCol_FrameBgActive] = colour(231, 244, 246);
  c[ImGuiCol_Button] = colour(235, 241, 245);
  c[ImGuiCol_ButtonHovered] = colour(231, 244, 246);
  c[ImGuiCol_ButtonActive] = colour(0, 120, 140);
  c[ImGuiCol_Header] = colour(190, 230, 238);
  c[ImGuiCol_HeaderHovered] = colour(231, 244, 246);
  c[ImGuiCol_HeaderActive] = colour(190, 230, 238);
  c[ImGuiCol_TextSelectedBg] = colour(190, 230, 238);
  c[ImGuiCol_Separator] = colour(215, 223, 232);
  c[ImGuiCol_TableBorderLight] = colour(215, 223, 232);
  c[ImGuiCol_TableBorderStrong] = colour(215, 223, 232);
  c[ImGuiCol_TableHeaderBg] = colour(247, 248, 250);
  c[ImGuiCol_ModalWindowDimBg] = colour(14, 29, 47, 83);
  c[ImGuiCol_NavHighlight] = colour(0, 127, 150);
  // Replaces the context's whole style, so values set on it earlier are lost.
  ImGui::GetStyle() = style;
  // Set at all, even empty, the variable asks for reduced motion from the first frame.
  if (std::getenv("ORTVAL_REDUCE_MOTION")) set_reduce_motion(true);
}

float frame_padding_y(float padding, float font_size) {
  // Half the missing height goes above the text and half below. A 20-point text would need 5, so a
  // requested 7 stands and the widget is 34 high.
  return std::max(padding, (min_widget_height - font_size) / 2);
}

void push_frame_padding(ImVec2 padding) {
  // Reads the font size at the moment of the call, so a different font has to be pushed before
  // this.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(padding.x, frame_padding_y(padding.y, ImGui::GetFontSize())));
}

std::string format_field_number(double value, int min_decimals, int max_decimals) {
  // Handled apart because the trimming below expects digits.
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "inf" : "-inf");
  std::string t = grundlage::text::decimal_comma(value, max_decimals);
  // Zeros are trimmed only after a comma, so "100" keeps its own. With a minimum of 0, "2,50"
  // becomes "2,5" and "3,00" shrinks to "3,", whose bare comma then goes too; with a minimum of 1
  // it stops at "3,0".
  if (auto comma = t.find(','); comma != std::string::npos) {
    while (t.back() == '0' && int(t.size() - comma - 1) > min_decimals) t.pop_back();
    if (t.back() == ',') t.pop_back();
  }
  return t;
}

std::optional<double> parse_field_number(std::string_view text) {
  return grundlage::text::parse_decimal_text(text);
}

void outline_rect(ImDrawList* painter, ImVec2 min, ImVec2 max, float rounding, ImU32 colour) {
  painter->AddRect(
      ImVec2(min.x + 0.5f, min.y + 0.5f), ImVec2(max.x - 0.5f, max.y - 0.5f), colour, rounding, 0, 1);
}

void paint_dot_grid(ImDrawList* painter, ImVec2 min, ImVec2 size) {
  // Both directions get floor(size / 22) + 1 dots, the columns through <= and the rows through the
  // added 1: a width of 100 gives 5, at offsets 10 to 98.
  const int columns = int(std::floor(size.x / 22)), rows = int(std::floor(size.y / 22)) + 1;
  for (int i = 0; i <= columns; ++i)
    for (int j = 0; j < rows; ++j)
      painter->AddCircleFilled(
          ImVec2(min.x + 10 + 22.f * i, min.y + 10 + 22.f * j), 0.95f, rgb(218, 226, 233), 6);
}

ImFont* semi_font() {
  return plattform::gui::fonts().semi;
}
ImFont* title_font() {
  return plattform::gui::fonts().brand;
}

bool reduce_motion() {
  // The flag is the inverse of the setting: a blinking cursor means motion is allowed.
  return !ImGui::GetIO().ConfigInputTextCursorBlink;
}

void set_reduce_motion(bool on) {
  ImGui::GetIO().ConfigInputTextCursorBlink = !on;
}

}  // namespace studie::ui
