#include "Plattform/gui/text_field.hpp"

#include <imgui.h>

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

bool text_field(const char* id, std::string& text, const char* hint, int flags) {
  return ImGui::InputTextWithHint(
      id, hint, text.data(), text.capacity() + 1, flags | ImGuiInputTextFlags_CallbackResize, grow, &text);
}

}  // namespace plattform::gui
