// The photo series window in the editor's program window on the software adapter, worked through the X
// server: "Bildbeispiel laden" pressed by its label runs the example to its end and the window shows the
// series; "Stoppen" during the job ends it within a second, after which Escape closes the window.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/x_events.hpp"  // last: Xlib's macros
#include "ortval-plan/src/daten/bildserie/beispiel.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using Clock = std::chrono::steady_clock;

constexpr const char* kWindow = "Bilder auf der Baustelle";

// The window's record in the shell, none once it closed.
const bildserie::SeriesWindow* series_of(const studio::Shell& shell) {
  return shell.project->held.series.get();
}

// The identity of `label` in the series window or a window inside it that the pointer hovers.
bool hovering(const char* label) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* root = ImGui::FindWindowByName(kWindow);
  if (!root || g.HoveredId == 0) return false;
  for (ImGuiWindow* w : g.Windows)
    if (w->RootWindow == root && g.HoveredId == w->GetID(label)) return true;
  return false;
}

// What the run saw, kept beyond the window.
struct Outcome {
  std::atomic<bool> timed_out{false};
  std::string failure;
  std::string label;     // the running job's label once the press started it
  std::size_t frames{};  // of the series the window showed at the end
  bool example{};
  std::string notice;
  bool notice_failure{};
  Clock::duration stop_to_end{};  // from the frame "Stoppen" was pressed in to the frame the job ended in
  bool closed_by_escape{};
  bool done{};
};

class SeriesApp : public plattform::fenster::App {
 public:
  SeriesApp(Outcome& out, bool stop) : out_(out), stop_(stop) {}
  void update(ImGuiContext* gui) override {
    // A heartbeat, so that the deadlines are seen; it is slower than the second the stop has.
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(1500));
    if (!state_) {
      look::apply_theme(gui);
      look::apply_look(gui);
      state_ = studio::new_editor_state(gui);
    }
    studio::run_editor_frame(*state_, shell_.parts(), shell_.calls);
    ++frame_;
    if (out_.timed_out.load()) return fail("no end in time");
    step();
  }

 private:
  enum class Stage { open, find, pressed, running, stopping, escape, done };

  void step() {
    const bildserie::SeriesWindow* w = series_of(shell_);
    switch (stage_) {
      case Stage::open:
        if (frame_ < 3) return;
        studio::open_series_window(*state_, shell_.project->held);
        stage_ = Stage::find;
        return;
      case Stage::find: {
        ImGuiWindow* root = ImGui::FindWindowByName(kWindow);
        if (!root || !root->WasActive || root->Size.y < 100) {
          if (frame_ > 60) fail("the series window did not open");
          return;
        }
        if (hovering("Bildbeispiel laden")) {
          plattform::testing::Sender x;
          x.button(true, int(at_.x), int(at_.y));
          x.button(false, int(at_.x), int(at_.y));
          stage_ = Stage::pressed;
          pressed_frame_ = frame_;
          return;
        }
        // Down the window's left content edge, where the page's buttons begin.
        if (at_.y == 0) at_ = ImVec2(root->Pos.x + 48, root->Pos.y + 4);
        at_.y += 5;
        if (at_.y > root->Pos.y + root->Size.y) return fail("\"Bildbeispiel laden\" not found");
        plattform::testing::Sender().motion(int(at_.x), int(at_.y));
        return;
      }
      case Stage::pressed:
        if (!w) return fail("the series window closed");
        if (!w->work) {
          if (frame_ > pressed_frame_ + 20) fail("the press started no job");
          return;
        }
        out_.label = w->work->label;
        stage_ = Stage::running;
        if (stop_) {
          // Pressed in the next frame; the footer with the progress row is drawn in the window itself.
          ImGui::ActivateItem(ImGui::FindWindowByName(kWindow)->GetID("Stoppen"));
          stage_ = Stage::stopping;
          pressed_frame_ = frame_;
        }
        return;
      case Stage::stopping:
        if (!w) return fail("the series window closed");
        if (!stopped_at_) {
          if (!w->work) return fail("the job ended before \"Stoppen\"");
          if (!w->work->cancel->cancelled.load()) {
            if (frame_ > pressed_frame_ + 5) fail("\"Stoppen\" did not stop the job");
            return;
          }
          stopped_at_ = Clock::now();
        }
        if (w->work) return;
        out_.stop_to_end = Clock::now() - *stopped_at_;
        record(*w);
        plattform::testing::Sender().tap(XK_Escape);
        stage_ = Stage::escape;
        escape_frame_ = frame_;
        return;
      case Stage::escape:
        if (w) {
          if (frame_ > escape_frame_ + 30) finish();
          return;
        }
        out_.closed_by_escape = true;
        return finish();
      case Stage::running:
        if (!w) return fail("the series window closed");
        if (w->work) return;
        record(*w);
        return finish();
      case Stage::done:
        return;
    }
  }

  void record(const bildserie::SeriesWindow& w) {
    if (w.open_series) {
      out_.frames = w.open_series->selection.frames.size();
      out_.example = w.open_series->selection.example;
    }
    out_.notice = w.series_notice;
    out_.notice_failure = w.notice_failure;
  }
  void finish() {
    out_.done = true;
    stage_ = Stage::done;
    plattform::fenster::request_close();
  }
  void fail(std::string text) {
    if (stage_ == Stage::done) return;
    out_.failure = std::move(text);
    stage_ = Stage::done;
    plattform::fenster::request_close();
  }

  Outcome& out_;
  bool stop_;
  studio::Shell shell_;  // the editor's windows, ended with the window
  std::unique_ptr<app::EditorState> state_;
  Stage stage_ = Stage::open;
  int frame_ = 0, pressed_frame_ = 0, escape_frame_ = 0;
  ImVec2 at_{};
  std::optional<Clock::time_point> stopped_at_;
};

void run_series_window(Outcome& out, bool stop) {
  // The example's pictures are drawn once per program run, in one piece that no flag stops (about half a
  // second); drawn before, the job is the loading and matching that look at the flag between pictures.
  (void)bildserie::example_pictures();
  std::atomic<bool> ended{false};
  // Ends a window that never gets there.
  std::thread watchdog([&] {
    const auto until = Clock::now() + std::chrono::seconds(120);
    while (!ended.load() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!ended.load()) {
      out.timed_out = true;
      plattform::fenster::wake_from_any_thread();
    }
  });
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Bildfolge";
  options.width = 1440;
  options.height = 900;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<SeriesApp>(out, stop);
      });
  ended = true;
  watchdog.join();
  ASSERT_TRUE(ok) << ok.error().text;
}

TEST(SeriesWindowInTheEditor, TheExampleRunsToItsEndAndTheWindowShowsTheSeries) {
  Outcome out;
  run_series_window(out, false);
  ASSERT_TRUE(out.done) << out.failure;
  EXPECT_EQ(out.label, "Beispiel abgleichen");
  EXPECT_EQ(out.frames, 9u) << out.notice;
  EXPECT_TRUE(out.example);
  EXPECT_FALSE(out.notice_failure) << out.notice;
  EXPECT_FALSE(out.notice.empty());
}

TEST(SeriesWindowInTheEditor, StopEndsTheRunningJobWithinASecondAndEscapeThenCloses) {
  Outcome out;
  run_series_window(out, true);
  ASSERT_TRUE(out.done) << out.failure;
  EXPECT_EQ(out.label, "Beispiel abgleichen");
  EXPECT_LT(out.stop_to_end, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(out.stop_to_end).count() << " ms";
  EXPECT_EQ(out.frames, 0u);
  EXPECT_EQ(out.notice, "Vorgang abgebrochen. Das Modell ist unverändert.");
  EXPECT_TRUE(out.notice_failure);
  EXPECT_TRUE(out.closed_by_escape);
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
