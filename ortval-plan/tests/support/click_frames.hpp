#pragma once
// Frames against a headless GUI context for a test that clicks a control: `draw` submits the controls
// alone in a window; a click activates one of them by its identity, a press clicks the mouse on the
// window's last item (which, unlike an activation, a disabled control ignores).
#include <functional>
#include <utility>

#include "Plattform/tests/support/headless_window.hpp"

namespace ortval::fixtures {

class ClickFrames {
 public:
  explicit ClickFrames(std::function<void()> draw, ImVec2 window = ImVec2(800, 300))
      : w_(ImVec2(window.x + 100, window.y + 100), "Probe", window), draw_(std::move(draw)) {}

  void frame(ImGuiID activate = 0) {
    w_.frame(draw_);
    if (activate) w_.activate(activate);
  }
  // The identity of a control labelled `label`, inside the pushed scopes `scopes` (outermost first).
  ImGuiID id(const char* label, std::initializer_list<const char*> scopes = {}) const {
    return w_.id(label, scopes);
  }
  ImGuiID last_item() const { return w_.last_item; }
  // Draws once, activates `label` in the next frame and lets a third frame see the result.
  void click(const char* label, std::initializer_list<const char*> scopes = {}) {
    frame();
    frame(id(label, scopes));
    frame();
  }
  void press_last() {
    frame();
    w_.click_at(w_.item_centre(), draw_);
  }

 private:
  plattform::testing::HeadlessWindow w_;
  std::function<void()> draw_;
};

}  // namespace ortval::fixtures
