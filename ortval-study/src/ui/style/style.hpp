#pragma once
// The study window's light theme and the small drawing and number-text helpers the pages share.
#include <optional>
#include <string>
#include <string_view>

#include "imgui.h"

namespace studie::ui {

// The palette, 8-bit RGB.
inline constexpr ImU32 rgb(int r, int g, int b, int a = 255) {
  return IM_COL32(r, g, b, a);
}
inline constexpr ImU32 ink = rgb(17, 32, 51);
inline constexpr ImU32 muted = rgb(82, 98, 120);
inline constexpr ImU32 accent = rgb(0, 120, 140);
inline constexpr ImU32 rule = rgb(215, 223, 232);
inline constexpr ImU32 selection_tint = rgb(231, 244, 246);
inline constexpr ImU32 hover_tint = rgb(247, 248, 250);
inline constexpr ImU32 warning_text = rgb(145, 71, 7);

// Interactive widgets are at least this high, whatever their text size and padding.
inline constexpr float min_widget_height = 30;
// The vertical padding between a widget's frame and its text: at least `padding`, more where the text of
// `font_size` would leave the widget lower than `min_widget_height`.
float frame_padding_y(float padding, float font_size);
// Pushes a frame padding for the next widgets in the current font, its height raised as `frame_padding_y`
// does; pop it with ImGui::PopStyleVar().
void push_frame_padding(ImVec2 padding);

// Installs colours and spacing on the context; the window shell has loaded the fonts.
void apply_study_theme(ImGuiContext* context);

// The text of a number field: `max_decimals` decimals, trailing zeros dropped down to `min_decimals`,
// decimal comma.
std::string format_field_number(double value, int min_decimals, int max_decimals);
// A decimal number with comma or point, white space around it allowed; nothing for anything else or a number
// that is not finite.
std::optional<double> parse_field_number(std::string_view text);

// Strokes the rect with 1 point inside its edge.
void outline_rect(ImDrawList* painter, ImVec2 min, ImVec2 max, float rounding, ImU32 colour);
// The dotted page background: a dot every 22 points.
void paint_dot_grid(ImDrawList* painter, ImVec2 min, ImVec2 size);

// The semi-bold cut for buttons and emphasised labels, and the display cut for titles.
ImFont* semi_font();
ImFont* title_font();

// Reduced motion for the whole window: the only thing the toolkit moves by itself, the text cursor's blink,
// stops.
bool reduce_motion();
void set_reduce_motion(bool on);

}  // namespace studie::ui
