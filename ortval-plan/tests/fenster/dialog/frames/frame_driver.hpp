#pragma once
// Drives headless frames of one host window and presses items by their label, as a keyboard activation
// would: a disabled item ignores the press.
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <string_view>

#include "Plattform/gui/headless.hpp"

namespace ortval::dialog_frames::testing {

struct FrameDriver {
  plattform::gui::HeadlessGui gui{1200, 800};
  ImVec2 size{1200, 800};

  void frame(const std::function<void()>& piece) {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("Wirt", nullptr, ImGuiWindowFlags_NoSavedSettings);
    piece();
    ImGui::End();
    gui.end_frame();
  }
  // Activates the item `label` of the host window or of a child window whose name holds `child`, then
  // draws two frames: the one that takes the press and one after it.
  void press(const std::function<void()>& piece, std::string_view label, std::string_view child = {}) {
    frame(piece);
    for (ImGuiWindow* w : GImGui->Windows) {
      const std::string_view name(w->Name);
      const bool host = child.empty() ? name == "Wirt" : name.find(child) != std::string_view::npos;
      if (host) ImGui::ActivateItem(w->GetID(label.data(), label.data() + label.size()));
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
    ImGui::ActivateItem(id);
    frame(piece);
    frame(piece);
  }
  // The scroll position of the first child window whose name holds `child`.
  float scroll_of(std::string_view child) const {
    for (ImGuiWindow* w : GImGui->Windows)
      if (std::string_view(w->Name).find(child) != std::string_view::npos) return w->Scroll.y;
    return -1;
  }
};

}  // namespace ortval::dialog_frames::testing
