#pragma once
// The toolkit's own widgets in the look's state borders. The toolkit draws one border for every state, so
// each of these draws the widget and then the border of its state over it.
#include <imgui.h>

#include <cstddef>

namespace ortval::look {

// Round the frame of the item just drawn (not the label beside it): teal, 1 point while it is hovered or
// held, 1.5 points when `selected`. Only where the theme's border stands (a frame border in the theme's
// border colour); a caller that turned the border off or set its own colour keeps its own look.
void state_border(bool selected = false);

bool button(const char* label, const ImVec2& size = ImVec2(0, 0));
bool small_button(const char* label);
bool selectable(const char* label, bool selected = false, ImGuiSelectableFlags flags = 0,
                const ImVec2& size = ImVec2(0, 0));
bool checkbox(const char* label, bool* v);
// The active button of a group is its selection.
bool radio_button(const char* label, bool active);
// An open combo counts as held: its frame keeps the teal border while the list is shown.
bool begin_combo(const char* label, const char* preview_value, ImGuiComboFlags flags = 0);
bool collapsing_header(const char* label, ImGuiTreeNodeFlags flags = 0);
bool menu_item(const char* label, const char* shortcut = nullptr, bool selected = false, bool enabled = true);
bool tree_node(const char* str_id, const char* label);

// Fields: held while typing or dragging.
bool input_text(const char* label, char* buf, std::size_t buf_size, ImGuiInputTextFlags flags = 0,
                ImGuiInputTextCallback callback = nullptr, void* user_data = nullptr);
bool input_text_with_hint(const char* label, const char* hint, char* buf, std::size_t buf_size,
                          ImGuiInputTextFlags flags = 0, ImGuiInputTextCallback callback = nullptr,
                          void* user_data = nullptr);
bool drag_int(const char* label, int* v, float v_speed = 1.0f, int v_min = 0, int v_max = 0,
              const char* format = "%d", ImGuiSliderFlags flags = 0);
bool drag_scalar(const char* label, ImGuiDataType data_type, void* p_data, float v_speed = 1.0f,
                 const void* p_min = nullptr, const void* p_max = nullptr, const char* format = nullptr,
                 ImGuiSliderFlags flags = 0);
bool slider_float(const char* label, float* v, float v_min, float v_max, const char* format = "%.3f",
                  ImGuiSliderFlags flags = 0);
bool slider_scalar(const char* label, ImGuiDataType data_type, void* p_data, const void* p_min,
                   const void* p_max, const char* format = nullptr, ImGuiSliderFlags flags = 0);

}  // namespace ortval::look
