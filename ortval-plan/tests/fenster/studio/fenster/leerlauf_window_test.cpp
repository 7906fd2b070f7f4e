// The whole editor in a program window on the software adapter, left alone: it draws no frame over a quiet
// interval, a pointer move sent through the X server brings a few frames, and then it sleeps again. In the
// start view, and with the example house in the "Architektur" workspace's plan and in the 3D view.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/idle_watch.hpp"  // last: Xlib's macros
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/studio/arbeitsbereiche.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/work_state.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using plattform::testing::IdleReport;
using plattform::testing::IdleWatch;

// The editor in the window: set up by `prepare` in the first frame, then one editor frame per window frame,
// each followed by `after_frame`.
class EditorWindow : public plattform::fenster::App {
 public:
  void update(ImGuiContext* gui) override {
    if (!state_) {
      look::apply_theme(gui);
      look::apply_look(gui);
      state_ = studio::new_editor_state(gui);
      prepare(*state_);
    }
    studio::run_editor_frame(*state_, shell_.parts(), shell_.calls);
    after_frame(*state_, ++frame_);
  }

 protected:
  virtual void prepare(app::EditorState& state) = 0;
  virtual void after_frame(app::EditorState& state, int frame) = 0;

  studio::Shell shell_;  // the editor's windows, ended with the window

 private:
  std::unique_ptr<app::EditorState> state_;
  int frame_ = 0;
};

class EditorApp : public EditorWindow {
 public:
  EditorApp(std::function<void(app::EditorState&)> prepare, IdleWatch& watch, std::string& workspace)
      : prepare_(std::move(prepare)), watch_(watch), workspace_(workspace) {}

 private:
  void prepare(app::EditorState& s) override { prepare_(s); }
  void after_frame(app::EditorState& s, int frame) override {
    if (frame == 3) {
      workspace_ = std::string(studio::active_workspace(s, shell_.parts()));
      // Over the plan field, away from the bars.
      watch_.start([](plattform::testing::Sender& x) { x.motion(700, 420); });
    }
    // A window that never rests ends with the watch; one that never draws again ends by the test's timeout.
    if (watch_.done()) plattform::fenster::request_close();
  }

  std::function<void(app::EditorState&)> prepare_;
  IdleWatch& watch_;
  std::string& workspace_;
};

TEST(IdleEditorWindow, DrawsNoFrameUntilAnEventInTheStartViewAndAWorkspace) {
  struct Case {
    const char* name;
    std::function<void(app::EditorState&)> prepare;
  };
  const Case cases[] = {
      {"Startansicht",
       [](app::EditorState& s) {
         s.session.start_dialog = app::StartWindowState{};
         s.session.start_dialog.open = true;
       }},
      {"Architektur",
       [](app::EditorState& s) {
         ASSERT_TRUE(app::load_example_house(s));
         s.view.three_d_mode = false;
       }},
      {"3D-Ansicht", [](app::EditorState& s) { ASSERT_TRUE(app::load_example_house(s)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdleWatch watch;
    std::string workspace;
    plattform::fenster::WindowOptions options;
    options.title = std::string("ORTVAL · ") + c.name;
    options.width = 1440;
    options.height = 900;
    auto ok = plattform::fenster::run_native_window(
        options,
        [&](const plattform::fenster::CreationContext&)
            -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
          return std::make_unique<EditorApp>(c.prepare, watch, workspace);
        });
    ASSERT_TRUE(ok) << ok.error().text;
    if (std::string(c.name) != "Startansicht") {
      EXPECT_EQ(workspace, "entwurf");
    }
    const IdleReport r = watch.report();
    ASSERT_TRUE(r.rested) << "the window kept drawing";
    EXPECT_EQ(r.quiet_before, 0u);
    ASSERT_TRUE(r.answered) << "no frame after the pointer moved";
    ASSERT_TRUE(r.rested_again);
    EXPECT_GE(r.after_event, 1u);
    EXPECT_EQ(r.quiet_after, 0u);
  }
}

// An edit between two backups, then nothing: the window sleeps, yet wakes once for the next backup, which
// puts the edit into the work state on disk.
struct BackupOutcome {
  std::atomic<bool> timed_out{false};
  bool edited = false, on_disk = false;
};

class BackupApp : public EditorWindow {
 public:
  BackupApp(std::filesystem::path folder, BackupOutcome& out) : folder_(std::move(folder)), out_(out) {}

 private:
  void prepare(app::EditorState& s) override {
    app::claim_work_state_folder(s, folder_);
    app::load_example_house(s);
    s.view.three_d_mode = false;
  }
  void after_frame(app::EditorState& s, int frame) override {
    if (frame == 2 && s.session.work_state_store && !s.document.items.empty()) {
      // The first backup ran in the first frame; this edit comes before the next one is due.
      s.document.items.front().a.x += 0.25;
      // As after input, one more frame sees the change.
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
      written_before_ = s.session.last_written_work_state.value_or("");
      out_.edited = true;
    }
    if (out_.edited && frame > 2 && s.session.last_written_work_state &&
        *s.session.last_written_work_state != written_before_) {
      std::ifstream in(s.session.work_state_store->work_state_path(), std::ios::binary);
      out_.on_disk =
          std::string(std::istreambuf_iterator<char>(in), {}) == *s.session.last_written_work_state;
      plattform::fenster::request_close();
    }
    if (out_.timed_out.load() || (frame > 2 && !out_.edited)) plattform::fenster::request_close();
  }

  std::filesystem::path folder_;
  BackupOutcome& out_;
  std::string written_before_;
};

TEST(IdleEditorWindow, WakesForTheBackupOfAnEditMadeBetweenTwoBackups) {
  const std::filesystem::path folder = ortval::test_files::make_temp_folder("ortval-leerlauf-sicherung");
  BackupOutcome out;
  std::atomic<bool> ended{false};
  // Ends a window that never wakes by itself.
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !ended.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!ended.load()) {
      out.timed_out = true;
      plattform::fenster::wake_from_any_thread();
    }
  });
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Sicherung";
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<BackupApp>(folder, out);
      });
  ended = true;
  watchdog.join();
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(out.edited) << "no work-state folder or no plan";
  ASSERT_FALSE(out.timed_out.load())
      << "the edit never reached the work state: the window slept through the backup";
  EXPECT_TRUE(out.on_disk);
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
