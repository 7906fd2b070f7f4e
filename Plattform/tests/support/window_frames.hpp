#pragma once
// What the window tests share: a program window's App that asks for the next frame at once and hands each
// frame's number (from 1) to the test's step, and the count of a colour's pixels in a read-back frame.
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <utility>

#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"

namespace plattform::testing {

class Frames : public fenster::App {
 public:
  explicit Frames(std::function<void(int)> f) : f_(std::move(f)) {}
  void update(ImGuiContext*) override {
    fenster::request_repaint_after(std::chrono::seconds(0));
    f_(++n_);
  }

 private:
  std::function<void(int)> f_;
  int n_ = 0;
};

// Pixels whose three channels differ from (r, g, b) by at most `slack` together.
inline std::size_t pixels_of(const bild::Image& shot, int r, int g, int b, int slack = 0) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
    if (std::abs(shot.rgba[i] - r) + std::abs(shot.rgba[i + 1] - g) + std::abs(shot.rgba[i + 2] - b) <= slack)
      ++n;
  return n;
}

}  // namespace plattform::testing
