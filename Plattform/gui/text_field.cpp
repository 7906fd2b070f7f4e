/*
 * Lets ImGui edit a std::string in place. text_field hands over the string's own buffer, and the
 * callback resizes the string when the toolkit needs room and, under a limit, trims each edit
 * through keep_code_points.
 */
#include "Plattform/gui/text_field.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string_view>

#include "Grundlage/text/utf8.hpp"

namespace plattform::gui {
namespace {

struct Field {
  std::string* text;
  std::size_t max_chars;
};

int grow(ImGuiInputTextCallbackData* data) {
  auto* field = static_cast<Field*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    field->text->resize(static_cast<std::size_t>(data->BufTextLen));
    // Resizing may move the characters, so the toolkit must be given the new address.
    data->Buf = field->text->data();
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit && field->max_chars > 0) {
    keep_code_points(data, field->max_chars);
  }
  return 0;
}

}  // namespace

bool text_field(const char* id, std::string& text, const char* hint, int flags, float height,
                std::size_t max_chars) {
  // May live on the stack, as the callback runs only during the call below.
  Field field{&text, max_chars};
  if (max_chars > 0) flags |= ImGuiInputTextFlags_CallbackEdit;
  // A zero height lets the toolkit take the font's line and the frame padding.
  return ImGui::InputTextEx(id,
                            hint,
                            text.data(),
                            int(text.capacity() + 1),
                            ImVec2(0, height > 0 ? height : 0),
                            flags | ImGuiInputTextFlags_CallbackResize,
                            grow,
                            &field);
}

void keep_code_points(ImGuiInputTextCallbackData* data, std::size_t limit) {
  const std::string_view text(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  std::size_t excess = grundlage::text::code_points(text);
  if (excess <= limit) return;
  excess -= limit;
  // With a limit of 5, "abXYcde" and the cursor after Y, the excess is 2 and "XY" goes.
  const int end = data->CursorPos;
  int start = end;
  // Each round steps back one whole UTF-8 character: for ä (C3 A4) it passes A4 and stops at C3.
  // At the start of the text it ends, even if excess remains.
  while (excess > 0 && start > 0) {
    --start;
    while (start > 0 && (static_cast<unsigned char>(data->Buf[start]) & 0xC0) == 0x80) --start;
    --excess;
  }
  if (start < end) data->DeleteChars(start, end - start);
}

}  // namespace plattform::gui
