// The program's window on the software adapter: it starts with the sample house, draws frames, and the
// read-back of one frame shows the plan; then it closes cleanly.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <set>

#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/feld/ansicht.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/programm/main/entry.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace {

std::filesystem::path output_folder;

TEST(Window, DrawsTheSampleHouseAndClosesCleanly) {
  ortval::fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::optional<plattform::bild::Image> shot;
  std::string title;
  std::size_t items = 0;
  std::optional<std::uint32_t> inspected;
  bool in_3d = true;
  auto ok =
      ortval::main::open_main_window([&](ortval::app::EditorState& s, ortval::studio::Shell&, int frame) {
        if (frame == 5) {
          shot = plattform::fenster::capture_framebuffer();
          title = s.document.project_title;
          items = s.document.items.size();
          inspected = s.project_view.inspected.id;
          in_3d = s.view.three_d_mode;
          plattform::fenster::request_close();
        }
        plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
      });
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(title, "Wohnhaus mit Anbau");
  EXPECT_EQ(items, 45u);
  EXPECT_FALSE(in_3d);  // the sample opens in the plan, its extension's east wall in the inspector
  EXPECT_EQ(inspected, 122u);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 1440);
  EXPECT_EQ(shot->height, 900);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Fenster.png", *shot));
  std::set<std::uint32_t> colours;
  std::size_t wall_pixels = 0;
  for (std::size_t i = 0; i + 3 < shot->rgba.size(); i += 4) {
    std::uint32_t c = shot->rgba[i] << 16 | shot->rgba[i + 1] << 8 | shot->rgba[i + 2];
    colours.insert(c);
    if (c == (38u << 16 | 56u << 8 | 72u)) ++wall_pixels;  // the wall bodies' slate
  }
  EXPECT_GT(colours.size(), 1u);
  EXPECT_GT(wall_pixels, 2500u);  // the house's wall bodies, fitted into the plan field beside the rail
}

// A plain start shows the start view over the default plan; the editor state opens and closes it, as an
// opened project and the "Startfenster" command do.
TEST(Window, PlainStartShowsTheStartViewThatTheEditorStateOpensAndCloses) {
  ortval::fensterprobe::set_process_arguments({"ortval-plan"});
  std::vector<std::pair<bool, bool>> seen;  // (editor state open, window drawn) at frames 3, 6 and 9
  float width = 0;
  auto ok = ortval::main::open_main_window(
      [&](ortval::app::EditorState& s, ortval::studio::Shell& shell, int frame) {
        const auto drawn = [] {
          const ImGuiWindow* w = ImGui::FindWindowByName("Startfenster##einstieg");
          return w && w->WasActive;
        };
        if (frame == 3 || frame == 6 || frame == 9) seen.emplace_back(s.session.start_dialog.open, drawn());
        if (frame == 3) width = ImGui::FindWindowByName("Startfenster##einstieg")->Size.x;
        if (frame == 3) s.session.start_dialog.open = false;
        if (frame == 6)
          ortval::studio::handle_editor_shortcut(
              s, shell.parts(), {ortval::studio::Command::start_window, 0, 0, 0});
        if (frame == 9) plattform::fenster::request_close();
        plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
      });
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}, {true, true}}));
  EXPECT_EQ(width, 568);  // the screen width less 60, at most 568 points
}

bool wall_colour(const plattform::bild::Image& shot, int x, int y) {
  if (x < 0 || y < 0 || x >= int(shot.width) || y >= int(shot.height)) return false;
  std::size_t i = (std::size_t(y) * shot.width + std::size_t(x)) * 4;
  const auto is = [&](int r, int g, int b) {
    return shot.rgba[i] == r && shot.rgba[i + 1] == g && shot.rgba[i + 2] == b;
  };
  return is(38, 56, 72) || is(70, 87, 101);  // a wall's body, or the core layer of a layered wall
}

// Two clicks of the wall tool, delivered as pointer events to the window, draw one wall that the next
// frame shows.
TEST(Window, DrawsAWallByPointerEvents) {
  ortval::fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  using ortval::plan::ScreenPt;
  std::optional<plattform::bild::Image> before, moving, after;
  ScreenPt a, b;
  std::size_t items_before = 0, items_after = 0;
  std::optional<ortval::app::Item> drawn;
  auto ok = ortval::main::open_main_window(
      [&](ortval::app::EditorState& s, ortval::studio::Shell& shell, int frame) {
        const ortval::app::Rect& field = s.view.last_field_rect.rect;
        switch (frame) {
          case 3:
            ortval::studio::switch_editor_tool(s, shell.calls, 0);  // the wall
            items_before = s.document.items.size();
            a = {field.min_x + 80, field.max_y - 60};
            b = {field.min_x + 380, field.max_y - 60};
            before = plattform::fenster::capture_framebuffer();
            plattform::fenster::move_pointer(a.x, a.y);
            break;
          case 5:
            plattform::fenster::press_primary();
            break;
          case 8:
            plattform::fenster::move_pointer(b.x, b.y);
            break;
          case 10:
            moving = plattform::fenster::capture_framebuffer();  // the preview, before the second click
            plattform::fenster::press_primary();
            break;
          case 14:
            after = plattform::fenster::capture_framebuffer();
            items_after = s.document.items.size();
            if (!s.document.items.empty()) drawn = s.document.items.back();
            plattform::fenster::request_close();
            break;
        }
        plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_EQ(items_after, items_before + 1);
  ASSERT_TRUE(drawn && before && moving && after);
  EXPECT_EQ(drawn->kind, ortval::gebaeude::Kind::wall);
  // The wall the next click adds is previewed along the pointer's way.
  int previewed = 0;
  for (int k = 1; k < 10; ++k) {
    const int x = int(a.x + (b.x - a.x) * k / 10), y = int(a.y);
    const std::size_t i = (std::size_t(y) * moving->width + std::size_t(x)) * 4;
    int change = 0;
    for (int c = 0; c < 3; ++c) change += std::abs(int(moving->rgba[i + c]) - int(before->rgba[i + c]));
    previewed += change > 30;
  }
  EXPECT_GE(previewed, 8);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Wand.png", *after));
  // Along the drawn axis the wall's colour appears where it was not before; a layered wall's core may lie
  // a few pixels beside the axis at this scale.
  int newly = 0;
  for (int k = 1; k < 10; ++k) {
    const int x = int(a.x + (b.x - a.x) * k / 10), y = int(a.y);
    for (int dy = -4; dy <= 4; ++dy)
      if (wall_colour(*after, x, y + dy) && !wall_colour(*before, x, y + dy)) {
        ++newly;
        break;
      }
  }
  EXPECT_GE(newly, 8);
}

// The "Modell" button of the status line and the menu's "Raumbuch" entry, both by pointer events: the room
// book's window shows in the read-back picture.
TEST(Window, ModelMenuOpensTheRoomBookByPointer) {
  ortval::fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::optional<plattform::bild::Image> before, after;
  bool menu_open = false, room_book = false;
  ImVec2 window_min, window_max;
  // The pointer sweeps along the status line until the toolkit reports the button under it.
  enum class Step { sweep, pressed, entry, chosen, done } step = Step::sweep;
  float sweep_x = 0;
  int wait = 0;
  auto ok =
      ortval::main::open_main_window([&](ortval::app::EditorState& s, ortval::studio::Shell&, int frame) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ImGuiWindow* bar = ImGui::FindWindowByName("##statuszeile");
        if (frame < 3 || !bar) {
          plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
          return;
        }
        if (!before) before = plattform::fenster::capture_framebuffer();
        switch (step) {
          case Step::sweep:
            if (g.HoveredIdPreviousFrame == bar->GetID("Modell##modellmenue") && g.HoveredIdPreviousFrame) {
              plattform::fenster::press_primary();
              step = Step::pressed;
            } else if ((sweep_x += 6) < bar->Size.x) {
              plattform::fenster::move_pointer(bar->Pos.x + sweep_x, bar->Pos.y + bar->Size.y / 2);
            } else {
              plattform::fenster::request_close();
              step = Step::done;
            }
            break;
          case Step::pressed:
            if (++wait < 3) break;
            menu_open = !g.OpenPopupStack.empty() && g.OpenPopupStack.back().Window;
            if (!menu_open) {
              plattform::fenster::request_close();
              step = Step::done;
              break;
            }
            {
              // The second entry, below "Bauteiltypen".
              const ImGuiWindow* menu = g.OpenPopupStack.back().Window;
              const ImGuiStyle& style = ImGui::GetStyle();
              const float row = ImGui::GetFrameHeight() + style.ItemSpacing.y;
              plattform::fenster::move_pointer(
                  menu->Pos.x + style.WindowPadding.x + 60,
                  menu->Pos.y + style.WindowPadding.y + row + ImGui::GetFrameHeight() / 2);
            }
            step = Step::entry;
            wait = 0;
            break;
          case Step::entry:
            if (++wait < 2) break;
            plattform::fenster::press_primary();
            step = Step::chosen;
            wait = 0;
            break;
          case Step::chosen:
            if (++wait < 4) break;
            after = plattform::fenster::capture_framebuffer();
            room_book = s.project_view.dialogs.room_data.has_value();
            if (const ImGuiWindow* w = ImGui::FindWindowByName("Raumbuch###raumbuch")) {
              window_min = w->Pos;
              window_max = ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y);
            }
            plattform::fenster::request_close();
            step = Step::done;
            break;
          case Step::done:
            break;
        }
        plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
      });
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_TRUE(menu_open);
  ASSERT_TRUE(room_book);
  ASSERT_TRUE(before && after);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Raumbuch.png", *after));
  // Inside the window's rectangle many pixels changed from the plan behind it; not most, since the window's
  // white fields stand on the plan's white paper, now that the side panel leaves the plan its full width.
  std::size_t changed = 0, total = 0;
  for (int y = int(window_min.y) + 4; y < int(window_max.y) - 4; y += 7)
    for (int x = int(window_min.x) + 4; x < int(window_max.x) - 4; x += 7) {
      if (x < 0 || y < 0 || x >= int(after->width) || y >= int(after->height)) continue;
      const std::size_t i = (std::size_t(y) * after->width + std::size_t(x)) * 4;
      ++total;
      if (after->rgba[i] != before->rgba[i] || after->rgba[i + 1] != before->rgba[i + 1] ||
          after->rgba[i + 2] != before->rgba[i + 2])
        ++changed;
    }
  ASSERT_GT(total, 1000u);
  EXPECT_GT(changed * 3, total);
}

// "Trimmen und verbinden" from its command, on the pair the tool picks in the sample house: "Übernehmen"
// adopts the join as one undo step and closes the window; reopened, "Verwerfen" closes it with the plan
// unchanged, and so does "Schließen" in its heading.
TEST(Window, TrimAndJoinWindowAdoptsAndClosesByItsButtons) {
  ortval::fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  using ortval::studio::Command;
  std::size_t stage = 0, steps_before = 0;
  int wait = 0;
  std::vector<std::string> seen;  // what each press left
  const auto tool_open = [](const ortval::studio::Shell& shell) {
    const ortval::studio::ProjectWindows& w = shell.project->shell;
    return ortval::verbinden::wall_join_tool(w.wall_join) != nullptr;
  };
  const auto outcome = [&](ortval::app::EditorState& s, const ortval::studio::Shell& shell) {
    return std::string(tool_open(shell) ? "offen" : "zu") + " · " +
           std::to_string(s.document.history.undo.size() - steps_before) + " Schritte";
  };
  auto ok = ortval::main::open_main_window(
      [&](ortval::app::EditorState& s, ortval::studio::Shell& shell, int frame) {
        plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
        if (frame < 3) return;
        if (++wait > 900 || stage == 9) return plattform::fenster::request_close();
        ImGuiWindow* win = ImGui::FindWindowByName("Trimmen und verbinden##fenster");
        const bool shown = win && win->Active && tool_open(shell);
        const auto press = [&](const char* label) { ImGui::ActivateItem(ImHashStr(label, 0, win->ID)); };
        // Each press waits some frames for the join preview of the opened pair, then for its effect.
        const char* labels[] = {"Übernehmen", "Verwerfen", "Schließen"};
        const std::size_t k = stage / 3;
        switch (stage % 3) {
          case 0:
            if (k == 0) steps_before = s.document.history.undo.size();
            ortval::studio::handle_editor_shortcut(s, shell.parts(), {Command::join, 0, 0, 0});
            ++stage, wait = 0;
            break;
          case 1:
            if (shown && wait > 20) press(labels[k]), ++stage, wait = 0;
            break;
          case 2:
            if (wait > 10) seen.push_back(outcome(s, shell)), ++stage;
            break;
        }
      });
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(seen, (std::vector<std::string>{"zu · 1 Schritte", "zu · 1 Schritte", "zu · 1 Schritte"}))
      << "stage " << stage;
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  output_folder = argc > 1 ? argv[1] : "window_test";
  return RUN_ALL_TESTS();
}
