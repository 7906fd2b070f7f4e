// The window shell under a virtual display, driven by events sent through the X server as a window manager
// and input devices would send them.
#include "Plattform/fenster/window.hpp"
#include "Plattform/fenster/density.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Grundlage/jobs/result_slot.hpp"
#include "Plattform/tests/support/idle_watch.hpp"
#include "Plattform/tests/support/input_log.hpp"
#include "Plattform/tests/support/x_events.hpp"

namespace plattform::fenster {
namespace {

// Created before any test opens a window.
[[maybe_unused]] const bool gl_driver_kept = (plattform::testing::keep_gl_driver_loaded(), true);

using plattform::testing::Sender;

// An application that runs a step per frame and answers the close question as told.
class Probe : public App {
 public:
  struct State {
    std::function<void(State&)> step;
    testing::InputLog log;
    bool allow = true;
    int asked = 0;
    bool stuck = false;  // the window was still open after a while and was closed by the probe
  };
  explicit Probe(State& s) : s_(s) {}
  void update(ImGuiContext*) override {
    s_.log.observe();
    s_.step(s_);
    if (std::chrono::steady_clock::now() - started_ > std::chrono::seconds(20)) {
      s_.stuck = true;
      glfwSetWindowShouldClose(glfwGetCurrentContext(), GLFW_TRUE);
    }
  }
  bool allow_close() override {
    ++s_.asked;
    return s_.allow;
  }

 private:
  State& s_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Ends a window that sleeps for good, as a broken wake would leave it: one wake after 25 s lets the probe
// see its time is up.
void run(Probe::State& state) {
  std::mutex m;
  std::condition_variable cv;
  bool closed = false;
  std::thread guard([&] {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, std::chrono::seconds(25), [&] { return closed; })) wake_from_any_thread();
  });
  struct Join {
    std::function<void()> f;
    ~Join() { f(); }
  } join{[&] {
    {
      std::lock_guard lock(m);
      closed = true;
    }
    cv.notify_one();
    guard.join();
  }};
  WindowOptions options;
  options.title = "Probe";
  options.width = 800;
  options.height = 640;
  auto ok =
      run_native_window(options, [&](const CreationContext&) -> grundlage::Result<std::unique_ptr<App>> {
        return std::make_unique<Probe>(state);
      });
  ASSERT_TRUE(ok) << ok.error().text;
}

std::vector<std::string> without_frame_numbers(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(line.substr(line.find(": ") + 2));
  return out;
}

// Two 12 ms key taps and a click sent in one batch, as a quick hand or a touchpad sends them, each act
// once and in order, the click where the pointer was; the window draws the frames they need at once
// instead of waiting for further events. A tap injected by the program follows the same way.
TEST(Window, InputSentTogetherActsOnceEachInOrderWithoutWaiting) {
  using clock = std::chrono::steady_clock;
  clock::time_point sent, done;
  bool tapped = false;
  Probe::State state;
  state.step = [&](Probe::State& s) {
    const std::string last = s.log.lines().empty() ? "" : s.log.lines().back();
    if (s.log.frame() == 2) {
      Sender x;
      x.motion(40, 40);
      x.key(true, XK_t, 1000);
      x.motion(42, 40);
      x.key(false, XK_t, 1012);
      x.key(true, XK_w, 1030);
      x.key(false, XK_w, 1042);
      x.motion(100, 200);
      x.button(true, 100, 200);
      x.motion(300, 50);
      x.button(false, 300, 50);
      sent = clock::now();
    } else if (!tapped && last.ends_with("up 300,50")) {
      tap_key(GLFW_KEY_N);
      tapped = true;
    } else if (tapped && last.ends_with(": N")) {
      done = clock::now();
      request_close();
    }
  };
  run(state);
  EXPECT_FALSE(state.stuck);
  EXPECT_EQ(without_frame_numbers(state.log.lines()),
            (std::vector<std::string>{"T 't'", "W 'w'", "click 100,200", "up 300,50", "N"}));
  // Ten changes of keys and buttons; a loop that waited for more events would take 0.5 s for each.
  EXPECT_LT(std::chrono::duration<double>(done - sent).count(), 1.5);
}

// The window manager's close asks the application, which may keep the window open; the program's own
// close does not ask.
TEST(Window, WindowManagerCloseAsksTheAppAndRequestCloseDoesNot) {
  int refused_at = 0, frames_after_refusal = 0;
  Probe::State refusing;
  refusing.allow = false;
  refusing.step = [&](Probe::State& s) {
    request_repaint_after(std::chrono::milliseconds(0));
    if (s.log.frame() == 2) Sender().close_request();
    if (s.asked == 1 && !refused_at) refused_at = s.log.frame();
    if (refused_at && s.log.frame() > refused_at) ++frames_after_refusal;
    if (frames_after_refusal == 3) {
      s.allow = true;
      Sender().close_request();
    }
  };
  run(refusing);
  EXPECT_FALSE(refusing.stuck);
  EXPECT_EQ(refusing.asked, 2);
  EXPECT_GE(frames_after_refusal, 3);

  Probe::State closing;
  closing.allow = false;
  closing.step = [](Probe::State& s) {
    request_repaint_after(std::chrono::milliseconds(0));
    if (s.log.frame() == 2) request_close();
  };
  run(closing);
  EXPECT_FALSE(closing.stuck);
  EXPECT_EQ(closing.asked, 0);
  EXPECT_EQ(closing.log.frame(), 2);
}

// An idle window draws nothing: no frame over a quiet interval, a few after a pointer move and then none
// again, as long as the application asks for no repaint. What wakes it otherwise: a worker's result, a
// repaint asked for after a delay, and an active text field, whose cursor blinks.
TEST(Window, IdleWindowSleepsUntilInputAWorkerOrARequestedRepaint) {
  plattform::testing::IdleWatch watch;
  Probe::State idle;
  idle.step = [&](Probe::State& s) {
    ImGui::Begin("Fenster");
    ImGui::Button("Knopf", ImVec2(160, 40));
    ImGui::End();
    if (s.log.frame() == 2) watch.start([](plattform::testing::Sender& x) { x.motion(60, 60); });
    if (watch.done()) request_close();
  };
  run(idle);
  const plattform::testing::IdleReport r = watch.report();
  EXPECT_FALSE(idle.stuck);
  ASSERT_TRUE(r.rested) << "the window kept drawing";
  EXPECT_EQ(r.quiet_before, 0u);
  ASSERT_TRUE(r.answered) << "no frame after the pointer moved";
  ASSERT_TRUE(r.rested_again);
  EXPECT_GE(r.after_event, 1u);
  EXPECT_LE(r.after_event, 10u);
  EXPECT_EQ(r.quiet_after, 0u);

  // A worker puts its result 0.4 s after the window went to sleep; the frame that takes it closes the window.
  grundlage::ResultSlot<int> slot;
  std::thread worker;
  int taken = 0;
  Probe::State waiting;
  waiting.step = [&](Probe::State& s) {
    if (s.log.frame() == 2)
      worker = std::thread([slot] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        slot.put(7);
      });
    if (auto v = slot.take()) {
      taken = *v;
      request_close();
    }
  };
  run(waiting);
  worker.join();
  EXPECT_FALSE(waiting.stuck);
  EXPECT_EQ(taken, 7);

  // A repaint asked for comes without input once its time has come; the frames before it are only the ones
  // the opening window needs.
  using clock = std::chrono::steady_clock;
  clock::time_point asked, painted;
  int waiting_frames = 0;
  Probe::State timed;
  timed.step = [&](Probe::State& s) {
    if (s.log.frame() < 2) return;
    if (s.log.frame() == 2) asked = clock::now();
    const auto elapsed = clock::now() - asked;
    if (elapsed >= std::chrono::milliseconds(400)) {
      painted = clock::now();
      return request_close();
    }
    ++waiting_frames;
    request_repaint_after(std::chrono::milliseconds(400) - elapsed);
  };
  run(timed);
  EXPECT_FALSE(timed.stuck);
  EXPECT_GE(std::chrono::duration<double>(painted - asked).count(), 0.4);
  EXPECT_LE(waiting_frames, 6);

  // An active text field blinks its cursor: frames keep coming without input, a few a second.
  char text[32] = "";
  clock::time_point focused;
  int blinking_frames = 0;
  Probe::State typing;
  typing.step = [&](Probe::State& s) {
    ImGui::Begin("Eingabe");
    if (s.log.frame() == 2) {
      ImGui::SetKeyboardFocusHere();
      focused = clock::now();
    }
    ImGui::InputText("##feld", text, sizeof text);
    ImGui::End();
    if (s.log.frame() <= 2) return;
    ++blinking_frames;
    if (clock::now() - focused > std::chrono::milliseconds(2500)) request_close();
  };
  run(typing);
  EXPECT_FALSE(typing.stuck);
  EXPECT_GE(blinking_frames, 3);
  EXPECT_LE(blinking_frames, 25);
}

// A density of the window's own holds over the frames although the backend sets the windowing system's each
// frame: the GUI sees the framebuffer in points, the inner size is asked for in points, a pointer position
// from the server arrives in points, and the screenshot has the framebuffer's pixels. Cleared, the
// windowing system's density is back.
TEST(Window, OwnPixelDensityHoldsOverFramesInPointsWithScreenshotsInPixels) {
  enum class Phase { set, sized, pointed, shot, cleared };
  Phase phase = Phase::set;
  bool dropped = false;
  ImVec2 pointer, cleared_size;
  std::optional<bild::Image> shot;
  Probe::State state;
  state.step = [&](Probe::State&) {
    request_repaint_after(std::chrono::milliseconds(0));
    const ImGuiIO& io = ImGui::GetIO();
    const bool dense = io.DisplayFramebufferScale.x == 1.5f && io.DisplayFramebufferScale.y == 1.5f;
    const bool wanted_size = io.DisplaySize.x == 640 && io.DisplaySize.y == 480;
    switch (phase) {
      case Phase::set:
        if (dense) {
          request_inner_size(640, 480);
          phase = Phase::sized;
        } else {
          set_pixel_density(1.5f);
        }
        break;
      case Phase::sized:
        dropped |= !dense;
        if (wanted_size) {
          Sender().motion(300, 150);
          phase = Phase::pointed;
        }
        break;
      case Phase::pointed:
        dropped |= !dense || !wanted_size;
        if (io.MousePos.x > 0) {
          pointer = io.MousePos;
          request_screenshot();
          phase = Phase::shot;
        }
        break;
      case Phase::shot:
        dropped |= !dense || !wanted_size;
        if ((shot = take_screenshot())) {
          set_pixel_density(0);
          phase = Phase::cleared;
        }
        break;
      case Phase::cleared:
        if (io.DisplayFramebufferScale.x == 1.0f) {
          cleared_size = io.DisplaySize;
          request_close();
        }
        break;
    }
  };
  run(state);
  EXPECT_FALSE(state.stuck);
  EXPECT_FALSE(dropped) << "the density or size fell back in a frame";
  EXPECT_FLOAT_EQ(pointer.x, 200);
  EXPECT_FLOAT_EQ(pointer.y, 100);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 960);
  EXPECT_EQ(shot->height, 720);
  EXPECT_FLOAT_EQ(cleared_size.x, 960);
  EXPECT_FLOAT_EQ(cleared_size.y, 720);
}

// Points per screen unit: a window whose screen units are its pixels (X11), one whose framebuffer has
// twice its screen units, an axis without extent, and densities that give the windowing system's back.
TEST(Window, PointsPerScreenUnit) {
  struct Case {
    int w, h, fw, fh;
    float density, x, y;
  };
  for (const Case& c :
       std::vector<Case>{{2160, 1350, 2160, 1350, 1.5f, 2.0f / 3, 2.0f / 3},
                         {1080, 675, 2160, 1350, 1.5f, 4.0f / 3, 4.0f / 3},
                         {0, 675, 0, 1350, 2.0f, 0.5f, 1.0f},
                         {800, 600, 800, 600, 0.0f, 1, 1},
                         {800, 600, 1600, 1200, -1.0f, 1, 1},
                         {800, 600, 800, 600, std::numeric_limits<float>::quiet_NaN(), 1, 1}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.w << "x" << c.h << " " << c.fw << "x" << c.fh << " @" << c.density);
    const PointScale s = points_per_screen_unit(c.w, c.h, c.fw, c.fh, c.density);
    EXPECT_FLOAT_EQ(s.x, c.x);
    EXPECT_FLOAT_EQ(s.y, c.y);
  }
}

}  // namespace
}  // namespace plattform::fenster
