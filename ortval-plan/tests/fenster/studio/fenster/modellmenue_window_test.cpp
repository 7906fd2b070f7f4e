// The whole editor in a program window on the software adapter, worked by the pointer as the X server
// sends it: a click on "Modell" in the status line opens the menu, a click on "Raumbuch" opens the room
// book, and the read-back frame shows its window where the plan was.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/x_events.hpp"  // last: Xlib's macros
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensteraufrufe.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/modellmenue.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;

// Filled by main before the tests run, because a test body receives no program arguments; the test
// stores its two pictures here.
std::filesystem::path output_folder;

// Pixels of `rect` that differ between the two frames.
double changed_share(const plattform::bild::Image& before, const plattform::bild::Image& after,
                     const ImRect& rect) {
  std::size_t changed = 0, all = 0;
  for (int y = int(rect.Min.y); y < int(rect.Max.y); ++y)
    for (int x = int(rect.Min.x); x < int(rect.Max.x); ++x) {
      // Parts of the rectangle outside the frame count neither as changed nor as compared, so a
      // window reaching over the edge does not lower the share.
      if (x < 0 || y < 0 || x >= int(after.width) || y >= int(after.height)) continue;
      // Four bytes per pixel, row after row: in a frame 1440 wide, pixel (10, 2) starts at (2 *
      // 1440 + 10) * 4 = 11560. The same index reads both pictures, so they must have the same
      // size.
      const std::size_t i = (std::size_t(y) * after.width + std::size_t(x)) * 4;
      ++all;
      // The sum is formed before the comparison, and its result adds 0 or 1. Differences of 5, 4
      // and 3 make 12 and do not count; 13 in total does. Alpha is left out.
      changed += std::abs(before.rgba[i] - after.rgba[i]) + std::abs(before.rgba[i + 1] - after.rgba[i + 1]) +
                     std::abs(before.rgba[i + 2] - after.rgba[i + 2]) >
                 12;
    }
  return all ? double(changed) / double(all) : 0;
}

// Walks the pointer over `window` along a line, one step per frame, until the item `id` is under it.
struct Probe {
  ImGuiID id{};
  ImVec2 at{}, step{};
  int left{};
  bool found{};
  // Sends only the first position. The hover shows up once a later frame has taken in the motion,
  // so next() belongs in the frames after this one.
  void start(ImGuiID item, ImVec2 from, ImVec2 by, int steps) {
    id = item;
    at = from;
    step = by;
    left = steps;
    found = false;
    plattform::testing::Sender().motion(int(at.x), int(at.y));
  }
  // True while still looking.
  bool next() {
    // Looks at the hover before moving on, so that on success `at` is still the last position
    // sent, which click() then uses.
    if (ImGui::GetCurrentContext()->HoveredId == id) {
      found = true;
      return false;
    }
    // The last position also gets its look: with 2 steps, two calls move the pointer and the third
    // only checks, then gives up with `found` still false.
    if (--left < 0) return false;
    at = ImVec2(at.x + step.x, at.y + step.y);
    plattform::testing::Sender().motion(int(at.x), int(at.y));
    return true;
  }
  void click() const {
    plattform::testing::Sender x;
    x.button(true, int(at.x), int(at.y));
    x.button(false, int(at.x), int(at.y));
  }
};

// What the run saw, kept beyond the window.
struct Outcome {
  std::string failure;
  std::optional<plattform::bild::Image> before, after;
  ImRect room_book{};
  bool room_book_open{};
  bool done{};
};

// Works as a stage machine: each window frame first runs one editor frame, then the current stage
// inspects its result and either waits, sends pointer input and advances, or fails.
class EditorApp : public plattform::fenster::App {
 public:
  enum class Stage { start, find_menu, menu_clicked, find_entry, entry_clicked, done, failed };
  explicit EditorApp(Outcome& out) : out_(out) {}
  Stage stage = Stage::start;
  studio::Shell shell;  // the editor's windows, ended with the window
  std::unique_ptr<app::EditorState> state;

  void update(ImGuiContext* gui) override {
    // The stages advance only with frames, so each frame asks for the next at once; a resting
    // window would leave the run standing.
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
    if (!state) {
      look::apply_theme(gui);
      look::apply_look(gui);
      state = studio::new_editor_state(gui);
    }
    studio::run_editor_frame(*state, shell.parts(), shell.calls);
    ++frame_;
    // Bounds the whole run: whichever stage hangs, the window closes and the test reports a
    // failure.
    if (frame_ > 900) return fail("no end after 900 frames");
    switch (stage) {
      case Stage::start: {
        if (frame_ < 4) return;
        ImGuiWindow* status = ImGui::FindWindowByName("##statuszeile");
        if (!status || !status->WasActive) return fail("no status line");
        probe_.start(
            status->GetID((studio::model_menu_label(*state, shell.parts()) + "##modellmenue").c_str()),
            ImVec2(status->Pos.x + 2, status->Pos.y + 13),
            ImVec2(5, 0),
            int(status->Size.x / 5));
        stage = Stage::find_menu;
        return;
      }
      case Stage::find_menu:
        if (probe_.next()) return;
        if (!probe_.found) return fail("\"Modell\" not found in the status line");
        // Taken before the click is sent, so that the picture to compare with has no menu in it.
        out_.before = plattform::fenster::capture_framebuffer();
        probe_.click();
        clicked_frame_ = frame_;
        stage = Stage::menu_clicked;
        return;
      case Stage::menu_clicked: {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        // The click travels through the X server and the popup gets its window only when it is
        // first drawn, so 20 frames may pass before this counts as a failure.
        if (g.OpenPopupStack.Size == 0 || !g.OpenPopupStack.back().Window) {
          if (frame_ > clicked_at() + 20) fail("the menu did not open");
          return;
        }
        ImGuiWindow* menu = g.OpenPopupStack.back().Window;
        if (menu->Size.y < 40 || frame_ < clicked_at() + 3)
          return;  // a popup finds its size in its first frames
        probe_.start(menu->GetID(studio::room_book_entry_label(state->document.model).c_str()),
                     ImVec2(menu->Pos.x + 30, menu->Pos.y + 2),
                     ImVec2(0, 3),
                     int(menu->Size.y / 3));
        stage = Stage::find_entry;
        return;
      }
      case Stage::find_entry:
        if (probe_.next()) return;
        if (!probe_.found) return fail("\"Raumbuch\" not found in the menu");
        probe_.click();
        entry_frame_ = frame_;
        stage = Stage::entry_clicked;
        return;
      case Stage::entry_clicked: {
        // The ### makes ImGui build the id from the part after it, so the visible title plays no
        // role in the lookup.
        const ImGuiWindow* window = ImGui::FindWindowByName("Raumbuch###raumbuch");
        if (frame_ < entry_frame_ + 6) return;
        out_.room_book_open = state->project_view.dialogs.room_data.has_value();
        if (!window || !window->WasActive) return fail("no room book window");
        out_.room_book = window->Rect();
        out_.after = plattform::fenster::capture_framebuffer();
        out_.done = true;
        stage = Stage::done;
        return plattform::fenster::request_close();
      }
      case Stage::done:
      case Stage::failed:
        return;
    }
  }

 private:
  void fail(std::string text) {
    // The first end reached stands: a later call can neither overwrite the first failure text nor
    // turn a finished run into a failed one.
    if (stage == Stage::failed || stage == Stage::done) return;
    out_.failure = std::move(text);
    stage = Stage::failed;
    plattform::fenster::request_close();
  }
  int clicked_at() const { return clicked_frame_; }
  Outcome& out_;
  Probe probe_;
  int clicked_frame_ = 0;
  int frame_ = 0;
  int entry_frame_ = 0;
};

TEST(ModelMenuWindow, PointerOpensTheRoomBookFromTheMenu) {
  Outcome out;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Modell";
  options.width = 1440;
  options.height = 900;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<EditorApp>(out);
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(out.done) << out.failure;
  EXPECT_TRUE(out.room_book_open);
  ASSERT_TRUE(out.before && out.after);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Vorher.png", *out.before));
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Raumbuch.png", *out.after));
  // A minimum area keeps the share below from resting on a collapsed window with only a few
  // pixels.
  EXPECT_GT(out.room_book.GetWidth() * out.room_book.GetHeight(), 200.0f * 150.0f);
  EXPECT_GT(changed_share(*out.before, *out.after, out.room_book), 0.3)
      << "the room book is drawn over the plan";
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  // Read after InitGoogleTest, which takes its own flags out of argv; what remains at index 1 is
  // the output folder. Without it the pictures go to a temporary folder.
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("modell_fenster");
  return RUN_ALL_TESTS();
}
