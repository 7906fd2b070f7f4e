#pragma once
// The whole study frame in a headless GUI context, driven by pointer and keyboard as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "Plattform/gui/headless.hpp"
#include "imgui.h"
#include "ortval-study/src/ui/frame/frame.hpp"

namespace studie::testing {

inline constexpr int enter = 257, escape = 256, arrow_down = 264, arrow_up = 265;  // GLFW key codes

inline void map_keys() {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_Enter] = enter;
  io.KeyMap[ImGuiKey_Escape] = escape;
  io.KeyMap[ImGuiKey_DownArrow] = arrow_down;
  io.KeyMap[ImGuiKey_UpArrow] = arrow_up;
  io.KeyMap[ImGuiKey_A] = 'A';
}

inline void press(const std::function<void()>& frame, int key, bool ctrl = false) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = ctrl;
  io.KeysDown[key] = true;
  frame();
  io.KeysDown[key] = false;
  io.KeyCtrl = false;
  frame();
}

inline void click_at(const std::function<void()>& frame, ImVec2 at) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = at;
  frame();
  io.MouseDown[0] = true;
  frame();
  io.MouseDown[0] = false;
  frame();
  io.MouseClickedTime[0] = -10;  // the next click is no double click
  frame();
}

struct StudyWindow {
  plattform::gui::HeadlessGui gui{1440, 900};
  study::StudyState& s;
  explicit StudyWindow(study::StudyState& state) : s(state) {
    map_keys();
    frame();
  }
  void frame() {
    gui.begin_frame();
    ui::show_study_frame(s, gui.context());
    gui.end_frame();
  }
  void key(int k, bool ctrl = false) {
    press([this] { frame(); }, k, ctrl);
  }
  void click_in(const std::vector<std::pair<std::string, study::Rect>>& places, std::string_view id) {
    for (const auto& [name, r] : places)
      if (name == id) return click_at([this] { frame(); }, ImVec2(r.x + r.w / 2, r.y + r.h / 2));
    FAIL() << "no item " << id;
  }
  // After two frames, so that a dialog that just opened has settled at its place.
  void click_button(std::string_view id) {
    frame();
    frame();
    const auto places = s.dialog_buttons;
    click_in(places, id);
  }
  // A row or button of the file chooser.
  void click_chooser(std::string_view id) {
    frame();
    const auto places = s.chooser.items;
    click_in(places, id);
  }
  void type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    frame();
  }
};

}  // namespace studie::testing
