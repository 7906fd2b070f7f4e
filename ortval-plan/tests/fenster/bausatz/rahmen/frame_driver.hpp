#pragma once
// Drives headless frames of one host window and presses items by their label, as a keyboard activation
// would: a disabled item ignores the press.
#include <functional>
#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"

namespace ortval::rahmen::testing {

struct FrameDriver : plattform::testing::HeadlessWindow {
  FrameDriver() : HeadlessWindow(ImVec2(1200, 800)) {}

  // Activates the item `label` of the host window or of a child window whose name holds `child`, then
  // draws two frames: the one that takes the press and one after it.
  void press(const std::function<void()>& piece, std::string_view label, std::string_view child = {}) {
    frame(piece);
    for (ImGuiWindow* w : context()->Windows) {
      const std::string_view name(w->Name);
      const bool host = child.empty() ? name == title : name.find(child) != std::string_view::npos;
      if (host) activate(w->GetID(label.data(), label.data() + label.size()));
    }
    frame(piece);
  }
  // Activates the item whose id `id_of` computes in the host window right after the piece, for items
  // under pushed ids.
  void press_id(const std::function<void()>& piece, const std::function<ImGuiID()>& id_of) {
    ImGuiID id = 0;
    frame([&] {
      piece();
      id = id_of();
    });
    activate(id);
    frame(piece);
    frame(piece);
  }
};

}  // namespace ortval::rahmen::testing
