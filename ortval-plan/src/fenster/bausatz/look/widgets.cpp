#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

#include <imgui_internal.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::look {
namespace {

// The width of the state border, or 0 where the item keeps the toolkit's own border: at rest, or where the
// caller turned the frame border off or pushed a border colour of its own.
float border_width(bool lit, bool selected) {
  const ImGuiStyle& style = ImGui::GetStyle();
  if (style.FrameBorderSize <= 0 ||
      ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Border]) != col32(border_grey))
    return 0;
  return selected ? 1.5f : lit ? 1.0f : 0;
}

bool item_lit() {
  return ImGui::IsItemHovered() || ImGui::IsItemActive();
}

// Teal, faded like the widget in a disabled area.
ImU32 teal_line() {
  return ImGui::GetColorU32(ImVec4(vec4(teal)));
}

void frame_border(ImDrawList* draw, ImVec2 min, ImVec2 max, float rounding, bool lit, bool selected) {
  if (const float width = border_width(lit, selected); width > 0)
    draw->AddRect(min, max, teal_line(), rounding, 0, width);
}

}  // namespace

// A framed widget's frame is where the toolkit's navigation aims; its label lies outside it.
void state_border(bool selected) {
  const ImRect& frame = ImGui::GetCurrentContext()->LastItemData.NavRect;
  frame_border(ImGui::GetWindowDrawList(),
               frame.Min,
               frame.Max,
               ImGui::GetStyle().FrameRounding,
               item_lit(),
               selected);
}

bool button(const char* label, const ImVec2& size) {
  const bool clicked = ImGui::Button(label, size);
  state_border();
  return clicked;
}

bool small_button(const char* label) {
  const bool clicked = ImGui::SmallButton(label);
  state_border();
  return clicked;
}

// A selectable's fill has square corners.
bool selectable(const char* label, bool selected, ImGuiSelectableFlags flags, const ImVec2& size) {
  const bool clicked = ImGui::Selectable(label, selected, flags, size);
  frame_border(
      ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), 0, item_lit(), selected);
  return clicked;
}

// The border goes round the box, not the label beside it.
bool checkbox(const char* label, bool* v) {
  const bool changed = ImGui::Checkbox(label, v);
  const ImVec2 min = ImGui::GetItemRectMin();
  const float side = ImGui::GetFrameHeight();
  frame_border(ImGui::GetWindowDrawList(),
               min,
               ImVec2(min.x + side, min.y + side),
               ImGui::GetStyle().FrameRounding,
               item_lit(),
               false);
  return changed;
}

// Round the circle as the toolkit places it.
bool radio_button(const char* label, bool active) {
  const bool clicked = ImGui::RadioButton(label, active);
  if (const float width = border_width(item_lit(), active); width > 0) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const float side = ImGui::GetFrameHeight();
    const ImVec2 centre(IM_ROUND(min.x + side / 2), IM_ROUND(min.y + side / 2));
    ImGui::GetWindowDrawList()->AddCircle(centre, (side - 1) / 2, teal_line(), 0, width);
  }
  return clicked;
}

bool begin_combo(const char* label, const char* preview_value, ImGuiComboFlags flags) {
  // Once open, the list is the current window and its last item: keep the frame's place and drawing.
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const float height = ImGui::GetFrameHeight();
  const float width = (flags & ImGuiComboFlags_NoPreview) ? height : ImGui::CalcItemWidth();
  const bool open = ImGui::BeginCombo(label, preview_value, flags);
  frame_border(draw,
               min,
               ImVec2(min.x + width, min.y + height),
               ImGui::GetStyle().FrameRounding,
               open || item_lit(),
               false);
  return open;
}

// Menu rows and tree rows are frameless rows like a selectable's.
bool menu_item(const char* label, const char* shortcut, bool selected, bool enabled) {
  const bool clicked = ImGui::MenuItem(label, shortcut, selected, enabled);
  frame_border(
      ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), 0, item_lit(), selected);
  return clicked;
}

bool tree_node(const char* str_id, const char* label) {
  const bool open = ImGui::TreeNode(str_id, "%s", label);
  frame_border(
      ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), 0, item_lit(), false);
  return open;
}

bool collapsing_header(const char* label, ImGuiTreeNodeFlags flags) {
  const bool open = ImGui::CollapsingHeader(label, flags);
  state_border();
  return open;
}

bool input_text(const char* label, char* buf, std::size_t buf_size, ImGuiInputTextFlags flags,
                ImGuiInputTextCallback callback, void* user_data) {
  const bool changed = ImGui::InputText(label, buf, buf_size, flags, callback, user_data);
  state_border();
  return changed;
}

bool input_text_with_hint(const char* label, const char* hint, char* buf, std::size_t buf_size,
                          ImGuiInputTextFlags flags, ImGuiInputTextCallback callback, void* user_data) {
  const bool changed = ImGui::InputTextWithHint(label, hint, buf, buf_size, flags, callback, user_data);
  state_border();
  return changed;
}

bool drag_int(const char* label, int* v, float v_speed, int v_min, int v_max, const char* format,
              ImGuiSliderFlags flags) {
  const bool changed = ImGui::DragInt(label, v, v_speed, v_min, v_max, format, flags);
  state_border();
  return changed;
}

bool drag_scalar(const char* label, ImGuiDataType data_type, void* p_data, float v_speed, const void* p_min,
                 const void* p_max, const char* format, ImGuiSliderFlags flags) {
  const bool changed = ImGui::DragScalar(label, data_type, p_data, v_speed, p_min, p_max, format, flags);
  state_border();
  return changed;
}

bool slider_float(const char* label, float* v, float v_min, float v_max, const char* format,
                  ImGuiSliderFlags flags) {
  const bool changed = ImGui::SliderFloat(label, v, v_min, v_max, format, flags);
  state_border();
  return changed;
}

bool slider_scalar(const char* label, ImGuiDataType data_type, void* p_data, const void* p_min,
                   const void* p_max, const char* format, ImGuiSliderFlags flags) {
  const bool changed = ImGui::SliderScalar(label, data_type, p_data, p_min, p_max, format, flags);
  state_border();
  return changed;
}

}  // namespace ortval::look
