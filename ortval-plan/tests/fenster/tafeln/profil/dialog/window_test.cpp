// The profile dialog in a window on the software adapter: a drawn 6 × 4 m rectangle, one frame read back
// as PNG, shows the paper canvas, the ink outline and the rectangle's two dimensions.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/profil/dialog/dialog.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using plattform::testing::Frames;
using plattform::testing::pixels_of;
using namespace ortval;

// main sets this before the tests run, and the test reads it only when it writes the picture.
std::filesystem::path output_folder;

// Pixels within `slack` (sum over the channels) of the colour; thin lines are blended at their edges.
TEST(ProfileWindow, DrawnRectangleWithItsDimensions) {
  app::EditorState s;
  auto h = fixtures::house_of(2);
  app::install_project(s, std::move(h.working), std::move(h.model), "Plan");
  auto e = profil::bearbeitung::open_profile_editor(s, std::nullopt);
  ASSERT_TRUE(e) << e.error().text;
  // The fifth point repeats the first and closes the outline; four points alone would leave it
  // open.
  for (geometriekern::Point p : {geometriekern::Point{0, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}})
    ASSERT_TRUE(profil::bearbeitung::place_point_action(*e, p)) << e->status_text;
  // The storey's own lines would add pixels to the colour counts below.
  e->show_floor_plan = false;

  // The frame callback fills this and the checks read it after the window has closed. It stays
  // empty if the window ends before frame 6.
  std::optional<plattform::bild::Image> shot;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Profile";
  options.width = 1280;
  options.height = 860;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          // Frame 6 draws nothing itself. It reads back what the frames before it have drawn,
          // which also gives the layout time to settle, and then asks the window to close.
          if (frame == 6) {
            shot = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          if (frame == 1) {
            look::apply_theme(ImGui::GetCurrentContext());
            look::apply_look(ImGui::GetCurrentContext());
          }
          ImGui::SetNextWindowPos({0, 0});
          ImGui::SetNextWindowSize({1280, 860});
          ImGui::Begin(
              "##profile", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
          profil::dialog::poll_profile_editor(*e, s);
          profil::dialog::show_profile_dialog_content(*e, s, app::WindowCalls{}, {}, 1270, 850, false);
          ImGui::End();
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(shot);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Profil.png", *shot));
  // The limits are lower bounds well under the window's 1280 × 860 = 1,100,800 pixels, so a small
  // shift in the layout does not fail them, while a missing part of the drawing does.
  EXPECT_GT(pixels_of(*shot, 248, 250, 252), 100000u) << "the paper canvas";
  EXPECT_GT(pixels_of(*shot, 17, 32, 51), 200u) << "the ink outline";
  EXPECT_GT(pixels_of(*shot, 0x56, 0x74, 0x8B, 12), 120u) << "the rectangle's dimension lines";
  EXPECT_GT(pixels_of(*shot, 0xEC, 0xF1, 0xF5, 6), 500u) << "the minor grid lines";
}

}  // namespace

int main(int argc, char** argv) {
  // This comes before the test opens its window, so that the GL driver is held from the start.
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  // GoogleTest has already taken its own flags out of argv, so the first argument left is the
  // folder for the picture. Reading it before InitGoogleTest could take a flag for a path.
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("profil_fenster");
  return RUN_ALL_TESTS();
}
