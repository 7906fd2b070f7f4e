#pragma once
// Whether a running window sleeps while nothing happens, watched from a thread of its own with a display
// connection of its own: it waits until the window has stopped drawing, counts the frames drawn over a quiet
// interval, sends one event through the server, counts the frames until the window rests again, and counts
// a second quiet interval. The window's own thread only has to start it in a frame and end the window once
// it is done; its last act wakes the window. For window tests.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/x_events.hpp"  // last: Xlib's macros

namespace plattform::testing {

struct IdleReport {
  bool rested = false;             // the window stopped drawing after it opened
  std::uint64_t quiet_before = 0;  // frames over the first quiet interval
  bool answered = false;           // a frame followed the event
  std::uint64_t after_event = 0;   // frames from the event until the window rested again
  bool rested_again = false;
  std::uint64_t quiet_after = 0;  // frames over the second quiet interval
};

class IdleWatch {
 public:
  using Event = std::function<void(Sender&)>;
  // A quiet interval, and the pause without a frame that counts as rest. The limits only end a run whose
  // window never rests; a loaded machine draws slowly but still rests.
  static constexpr std::chrono::milliseconds quiet{1500}, rest{600};

  // Call in a frame of the window: `event` is sent once the window rests.
  void start(Event event) {
    if (thread_.joinable()) return;
    const Window window = glfwGetX11Window(glfwGetCurrentContext());
    thread_ = std::thread([this, window, event = std::move(event)] {
      report_ = watch(window, event);
      done_ = true;
      fenster::wake_from_any_thread();
    });
  }
  bool started() const { return thread_.joinable(); }
  bool done() const { return done_; }
  // Once done, or after the window has closed.
  IdleReport report() {
    if (thread_.joinable()) thread_.join();
    return report_;
  }
  ~IdleWatch() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  static bool wait_for_rest() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::uint64_t seen = fenster::frames_drawn();
    while (std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(rest);
      const std::uint64_t now = fenster::frames_drawn();
      if (now == seen) return true;
      seen = now;
    }
    return false;
  }

  static std::uint64_t frames_over_quiet_interval() {
    const std::uint64_t before = fenster::frames_drawn();
    std::this_thread::sleep_for(quiet);
    return fenster::frames_drawn() - before;
  }

  static IdleReport watch(Window window, const Event& event) {
    IdleReport r;
    if (!(r.rested = wait_for_rest())) return r;
    r.quiet_before = frames_over_quiet_interval();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return r;
    const std::uint64_t sent = fenster::frames_drawn();
    {
      Sender x(display, window);
      event(x);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fenster::frames_drawn() == sent && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    XCloseDisplay(display);
    r.answered = fenster::frames_drawn() > sent;
    if (!r.answered || !(r.rested_again = wait_for_rest())) return r;
    r.after_event = fenster::frames_drawn() - sent;
    r.quiet_after = frames_over_quiet_interval();
    return r;
  }

  std::thread thread_;
  std::atomic<bool> done_{false};
  IdleReport report_;
};

}  // namespace plattform::testing
