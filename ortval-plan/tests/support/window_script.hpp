#pragma once
// Scripted runs of the program's main window for window tests: steps that act once they are reached and
// say when the run may go on, with keys, clicks and the window manager's close sent through the X server.
// Include it last: it brings Xlib's macros.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/programm/main/entry.hpp"
// Last: Xlib's macros.
#include "Plattform/tests/support/x_events.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::fixtures {

using Step = std::function<bool(app::EditorState&)>;

// A step that never finishes ends the run after a frame budget, so that a fault fails the test instead of
// hanging it.
struct Script {
  std::vector<Step> steps;
  std::size_t at = 0;
  int idle = 0;
  std::string stuck;
  bool ran_out = false;  // every step finished, and the script closed the window
  // The script's own close asks nothing about what is still open: the run checks something else.
  bool close_without_asking = false;
  bool run(const std::vector<std::string>& args) {
    fensterprobe::set_process_arguments(args);
    auto ok = main::open_main_window([&](app::EditorState& s, int) {
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
      const auto end = [&] {
        if (close_without_asking) s.session.closing = true;
        plattform::fenster::request_close();
      };
      if (at == steps.size()) {
        ran_out = true;
        return end();
      }
      if (++idle > 400) {
        stuck = "Schritt " + std::to_string(at) + " endet nicht";
        return end();
      }
      if (steps[at](s)) ++at, idle = 0;
    });
    EXPECT_TRUE(ok) << (ok ? "" : ok.error().text);
    EXPECT_EQ(stuck, "");
    return ok && stuck.empty();
  }
};

// Some frames for the queued input to reach the editor.
inline Step frames(int n) {
  auto left = std::make_shared<int>(n);
  return [left](app::EditorState&) { return --*left <= 0; };
}
inline Step act(std::function<void(app::EditorState&)> f) {
  return [f](app::EditorState& s) {
    f(s);
    return true;
  };
}
inline Step until(std::function<bool(app::EditorState&)> f) {
  return f;
}

inline Step ctrl(char letter) {
  return act(
      [letter](app::EditorState&) { plattform::testing::Sender().tap(KeySym(letter | 0x20), ControlMask); });
}
inline Step key(KeySym k) {
  return act([k](app::EditorState&) { plattform::testing::Sender().tap(k); });
}
inline Step type(std::string text) {
  return act([text](app::EditorState&) { plattform::testing::Sender().type(text); });
}
inline void click(int x, int y) {
  plattform::testing::Sender x11;
  x11.motion(x, y);
  x11.button(true, x, y);
  x11.button(false, x, y);
}
// A click at the share (fx, fy) of the plan field.
inline Step click_at(double fx, double fy) {
  return act([fx, fy](app::EditorState& s) {
    const auto& r = s.view.last_field_rect.rect;
    click(int(r.min_x + (r.max_x - r.min_x) * fx), int(r.min_y + (r.max_y - r.min_y) * fy));
  });
}

}  // namespace ortval::fixtures
