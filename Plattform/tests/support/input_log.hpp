#pragma once
// What a frame of the editor would act on, as one line per frame that saw anything, prefixed by the
// frame's number: key presses (with "ctrl+" while Ctrl is held, "*" for the toolkit's repeats), typed
// characters, clicks at the toolkit's click position, releases at the pointer position, wheel steps.
#include <imgui.h>

#include <string>
#include <vector>

namespace plattform::testing {

class InputLog {
 public:
  // Call inside a frame.
  void observe() {
    const ImGuiIO& io = ImGui::GetIO();
    std::string seen;
    auto add = [&](const std::string& what) { seen += (seen.empty() ? "" : " ") + what; };
    if (io.KeyCtrl != ctrl_) add(io.KeyCtrl ? "ctrl-down" : "ctrl-up");
    ctrl_ = io.KeyCtrl;
    for (char key : {'A', 'N', 'T', 'W'}) {
      if (ImGui::IsKeyPressed(key, false))
        add((io.KeyCtrl ? "ctrl+" : "") + std::string(1, key));
      else if (ImGui::IsKeyPressed(key, true))
        add(std::string(1, key) + "*");
    }
    for (ImWchar c : io.InputQueueCharacters) add("'" + std::string(1, char(c)) + "'");
    auto at = [](ImVec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); };
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) add("click " + at(io.MouseClickedPos[0]));
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) add("up " + at(io.MousePos));
    if (io.MouseWheel != 0) add("wheel " + std::to_string(int(io.MouseWheel)));
    ++frame_;
    if (!seen.empty()) lines_.push_back(std::to_string(frame_) + ": " + seen);
  }

  const std::vector<std::string>& lines() const { return lines_; }
  int frame() const { return frame_; }

 private:
  int frame_ = 0;
  bool ctrl_ = false;
  std::vector<std::string> lines_;
};

}  // namespace plattform::testing
