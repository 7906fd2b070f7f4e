#include "Plattform/gui/text_field.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace plattform::gui {
namespace {

int grow(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

}  // namespace

bool text_field(const char* id, std::string& text, const char* hint, int flags, float height) {
  // A zero height lets the toolkit take the font's line and the frame padding.
  return ImGui::InputTextEx(id,
                            hint,
                            text.data(),
                            int(text.capacity() + 1),
                            ImVec2(0, height > 0 ? height : 0),
                            flags | ImGuiInputTextFlags_CallbackResize,
                            grow,
                            &text);
}

}  // namespace plattform::gui
