// The stair window in the program's window on the software adapter: opened on the sample house, one frame
// read back as PNG shows the treads in the plan pane and the tread boards of the longitudinal section; the
// side panel's stair actions pressed by their labels.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/modell/treppe/inspect.hpp"
#include "ortval-plan/src/programm/fensterprobe/options.hpp"
#include "ortval-plan/src/programm/main/entry.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {

std::filesystem::path output_folder;

std::size_t pixels_of(const plattform::bild::Image& shot, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
    if (shot.rgba[i] == r && shot.rgba[i + 1] == g && shot.rgba[i + 2] == b) ++n;
  return n;
}

// Wood-toned pixels (the tread boards and risers of the section, their thin edges blended with each other)
// between two columns of the picture.
std::size_t wood_pixels(const plattform::bild::Image& shot, float from_x, float to_x) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
    const float x = float((i / 4) % shot.width);
    const int r = shot.rgba[i], g = shot.rgba[i + 1], b = shot.rgba[i + 2];
    if (x >= from_x && x < to_x && r >= 140 && r - g >= 30 && r - g <= 62 && g - b >= 40 && g - b <= 52) ++n;
  }
  return n;
}

TEST(StairWindow, PlanPaneAndSectionPainted) {
  ortval::fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::optional<plattform::bild::Image> shot;
  ortval::app::Rect field;
  bool open = false;
  auto ok = ortval::main::open_main_window(
      [&](ortval::app::EditorState& s, ortval::studio::Shell& shell, int frame) {
        if (frame == 2) ortval::treppen::open_stair_window(s, shell.calls);
        if (frame == 6) {
          open = s.view.views.stair_design_view && s.project_view.stair_design.has_value();
          shot = plattform::fenster::capture_framebuffer();
          field = s.view.last_field_rect.rect;
          plattform::fenster::request_close();
        }
        plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
      });
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_TRUE(open);
  ASSERT_TRUE(shot);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Treppe.png", *shot));
  EXPECT_GT(pixels_of(*shot, 0xF7, 0xD9, 0xB4), 40u);  // uncovered treads in the narrower plan pane
  // The section is the left pane, the plan pane lies right of it; the boards are thin enough to blend
  // with the risers.
  const float width = field.max_x - field.min_x;
  EXPECT_GT(wood_pixels(*shot, field.min_x + 0.05f * width, field.min_x + 0.45f * width), 100u);
}

// Each action of the row under the panel's heading, pressed by its label on the example stair: the 3D view of
// the adopted state, the section line along the run, the multi-flight stair window.
TEST(StairWindow, PanelActionsReachTheirEffects) {
  using ortval::app::EditorState;
  struct Case {
    const char* label;
    std::function<void(EditorState&)> prepare;
    std::function<bool(EditorState&, const ortval::studio::HeldWindows&)> effect;
  };
  const auto stored_run = [](EditorState& s) { return s.document.model.house->stairs.front(); };
  const Case cases[] = {
      {"##toolcube3D-Modell",
       [](EditorState&) {},
       [](EditorState& s, auto&) { return s.view.three_d_mode && !s.view.views.stair_design_view; }},
      {"Schnitt am Lauf",
       [](EditorState& s) {
         s.document.model.section = ortval::gebaeude::Axis{{0, 0}, {1, 0}};
       },
       [&](EditorState& s, auto&) {
         return s.view.views.section_view &&
                s.document.model.section == ortval::treppe::section_along_run(stored_run(s));
       }},
      {"L- / U-Treppe",
       [](EditorState&) {},
       [](EditorState&, auto& held) { return held.bodies && held.bodies->turn; }},
  };
  constexpr int steps = 12;
  const int count = int(std::size(cases));
  std::vector<bool> before(count), after(count), pressed(count);
  ortval::fensterprobe::set_process_arguments({"ortval-plan"});
  auto ok = ortval::main::open_main_window([&](EditorState& s, ortval::studio::Shell& shell, int frame) {
    const int k = (frame - 2) / steps, step = (frame - 2) % steps;
    if (frame >= 2 && k < count) {
      const Case& c = cases[k];
      if (step == 0) {
        s.view.three_d_mode = false;
        s.view.views.section_view = false;
        shell.project->held.bodies.reset();
        ASSERT_TRUE(ortval::treppen::load_example_stair(s, shell.calls));
        s.view.views.stair_design_view = true;
        c.prepare(s);
      } else if (step == 4) {
        before[k] = c.effect(s, shell.project->held);
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
          if (const std::string_view name = w->Name;
              w->Active && name.substr(name.rfind('/') + 1).starts_with("##seite_")) {
            ImGui::ActivateItem(
                plattform::testing::HeadlessWindow::id_under(w->ID, c.label, {"treppenwerkzeuge"}));
            pressed[k] = true;
          }
      } else if (step == 8) {
        after[k] = c.effect(s, shell.project->held);
      }
    }
    if (frame >= 2 + count * steps) plattform::fenster::request_close();
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
  });
  ASSERT_TRUE(ok) << ok.error().text;
  for (int k = 0; k < count; ++k) {
    EXPECT_TRUE(pressed[k]) << cases[k].label << ": no side panel";
    EXPECT_FALSE(before[k]) << cases[k].label << ": effect without a press";
    EXPECT_TRUE(after[k]) << cases[k].label;
  }
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("treppe_fenster");
  return RUN_ALL_TESTS();
}
