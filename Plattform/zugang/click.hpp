#pragma once
// The event a control clicked in this frame reports: double and triple clicks by the pointer's count of
// successive clicks, kept past the release; a keyboard activation is one click.
#include <imgui.h>

#include "Plattform/zugang/zugang.hpp"

namespace plattform::zugang {

inline Event click_event() {
  const ImGuiIO& io = ImGui::GetIO();
  const int count = io.MouseClicked[0] || io.MouseReleased[0] ? io.MouseClickedLastCount[0] : 1;
  return count >= 3 ? Event::triple_click : count == 2 ? Event::double_click : Event::click;
}

}  // namespace plattform::zugang
