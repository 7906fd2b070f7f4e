#pragma once
// Frames against a headless GUI context for a test that clicks a control: `draw` submits the controls
// alone in a window; a click activates one of them by its identity, a press clicks the mouse on the
// window's last item (which, unlike an activation, a disabled control ignores).
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <utility>

#include "Plattform/gui/headless.hpp"

namespace ortval::fixtures {

class ClickFrames {
 public:
  explicit ClickFrames(std::function<void()> draw, ImVec2 window = ImVec2(800, 300))
      : gui_(window.x + 100, window.y + 100), draw_(std::move(draw)), size_(window) {}

  void frame(ImGuiID activate = 0) {
    gui_.begin_frame();
    if (activate) ImGui::ActivateItem(activate);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size_);
    ImGui::Begin("Probe", nullptr, ImGuiWindowFlags_NoSavedSettings);
    window_ = ImGui::GetCurrentWindow()->ID;
    draw_();
    last_ = ImGui::GetItemID();
    min_ = ImGui::GetItemRectMin();
    max_ = ImGui::GetItemRectMax();
    ImGui::End();
    gui_.end_frame();
  }
  // The identity of a control labelled `label`, inside the pushed scopes `scopes` (outermost first).
  ImGuiID id(const char* label, std::initializer_list<const char*> scopes = {}) const {
    ImGuiID seed = window_;
    for (const char* s : scopes) seed = ImHashStr(s, 0, seed);
    return ImHashStr(label, 0, seed);
  }
  ImGuiID last_item() const { return last_; }
  // Draws once, activates `label` in the next frame and lets a third frame see the result.
  void click(const char* label, std::initializer_list<const char*> scopes = {}) {
    frame();
    frame(id(label, scopes));
    frame();
  }
  void press_last() {
    frame();
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((min_.x + max_.x) / 2, (min_.y + max_.y) / 2);
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  }

 private:
  plattform::gui::HeadlessGui gui_;
  std::function<void()> draw_;
  ImVec2 size_;
  ImGuiID window_{}, last_{};
  ImVec2 min_, max_;
};

}  // namespace ortval::fixtures
