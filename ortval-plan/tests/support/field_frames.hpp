#pragma once
// Frames against a headless GUI context for a test that drives one field: the field alone in a window,
// the mouse over it, a click that starts typing, typed text and pressed keys.
#include <imgui.h>

#include <functional>
#include <utility>

#include "Plattform/gui/headless.hpp"

namespace ortval::fixtures {

class FieldFrames {
 public:
  // `draw` submits the field as the window's last item and returns whether it changed.
  // `window` is the size of the window the field is drawn in; a row of several items needs more width.
  explicit FieldFrames(std::function<bool()> draw, ImVec2 window = ImVec2(300, 200))
      : gui_(window.x + 100, window.y + 100), draw_(std::move(draw)), window_(window) {}

  bool frame() {
    gui_.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(window_);
    ImGui::Begin("Feld");
    const bool changed = draw_();
    min_ = ImGui::GetItemRectMin();
    max_ = ImGui::GetItemRectMax();
    ImGui::End();
    gui_.end_frame();
    return changed;
  }
  ImVec2 item_size() const { return ImVec2(max_.x - min_.x, max_.y - min_.y); }
  void hover() {
    frame();
    ImGui::GetIO().MousePos = ImVec2((min_.x + max_.x) / 2, (min_.y + max_.y) / 2);
    frame();
  }
  // The field takes the keyboard two frames after the click.
  void start_typing() {
    hover();
    ImGuiIO& io = ImGui::GetIO();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    frame();
    frame();
  }
  // Typing `text` over the selected number, then Enter or Escape.
  void enter(const char* text) {
    start_typing();
    type(text);
    press(ImGuiKey_Enter);
  }
  void escape(const char* text) {
    start_typing();
    type(text);
    press(ImGuiKey_Escape);
    frame();
  }
  void type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
  }
  // One frame with the key held; `ctrl` with the control key.
  void press(ImGuiKey key, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[key] = 300 + key;
    io.KeysDown[300 + key] = true;
    io.KeyCtrl = ctrl;
    frame();
    io.KeysDown[300 + key] = false;
    io.KeyCtrl = false;
  }
  void drag(float dx, int frames) {
    hover();
    ImGuiIO& io = ImGui::GetIO();
    io.MouseDown[0] = true;
    frame();
    for (int i = 0; i < frames; ++i) io.MousePos.x += dx, frame();
    io.MouseDown[0] = false;
    frame();
  }

 private:
  plattform::gui::HeadlessGui gui_;
  std::function<bool()> draw_;
  ImVec2 window_;
  ImVec2 min_{}, max_{};
};

}  // namespace ortval::fixtures
