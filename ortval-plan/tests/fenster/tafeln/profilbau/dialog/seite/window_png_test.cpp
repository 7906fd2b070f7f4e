// The window "Körper aus Profil" in a program window on the software adapter: each example's body shaded in
// the view and, for the ring, the flat section at the cut height; frames read back as PNG.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/dialog/seite/seite.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using plattform::testing::Frames;
using plattform::testing::pixels_of;
using namespace ortval;

// Set in `main` before the tests run and read by the test when it writes its pictures.
std::filesystem::path output_folder;

// Pixels of the shaded body: clearly greener and bluer than red, as the body colour at any shade.
std::size_t body_pixels(const plattform::bild::Image& shot) {
  std::size_t n = 0;
  // Steps through four bytes per pixel; the `i + 3` bound keeps an incomplete last pixel from
  // being read.
  for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
    const int r = shot.rgba[i], g = shot.rgba[i + 1], b = shot.rgba[i + 2];
    // A pixel of 60, 120, 110 counts, with differences of 60 and 50 and a green above 110. A grey
    // of 120, 120, 120 has no difference and does not.
    if (g - r > 45 && b - r > 45 && g > 110) ++n;
  }
  return n;
}

TEST(BodyWindowPng, ExamplesShadedAndTheRingsSection) {
  app::EditorState s;
  auto h = fixtures::house_of(2);
  h.model.meta.uid = "projekt-1";
  app::install_project(s, std::move(h.working), std::move(h.model), "Plan");
  auto e = profilbau::open_body_dialog(s, std::nullopt);
  ASSERT_TRUE(e) << e.error().text;

  std::vector<std::pair<std::string, std::optional<plattform::bild::Image>>> shots;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Körper aus Profil";
  options.width = 1400;
  options.height = 900;
  // The call returns after the window has closed, so the callbacks may hold the local `shots`, `e`
  // and `s` by reference.
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          if (frame == 1) {
            look::apply_theme(ImGui::GetCurrentContext());
            look::apply_look(ImGui::GetCurrentContext());
            profilbau::load_example_body(*e, s.document, 0);
          }
          const char* names[] = {"Terrasse", "Sitzring", "Gartenkante", "Sitzring-Schnitt"};
          // Pictures are taken at frames 5, 10, 15 and 20, for names 0 to 3. Each is read before
          // this frame submits its window, so it shows the example loaded five frames earlier.
          if (frame % 5 == 0 && frame <= 20) {
            shots.emplace_back(names[frame / 5 - 1], plattform::fenster::capture_framebuffer());
            // Frame 5 loads example 1 and frame 10 example 2. Frame 15 goes back to example 1 with
            // view mode 2 for the section picture.
            if (frame < 15) profilbau::load_example_body(*e, s.document, frame / 5);
            if (frame == 15) {
              profilbau::load_example_body(*e, s.document, 1);
              e->view.mode = 2;
            }
          }
          // Closes one frame after the last picture and leaves before drawing again.
          if (frame == 21) return plattform::fenster::request_close();
          profilbau::poll_body_dialog(*e, s);
          profilbau::show_profile_body_window(*e, s, app::WindowCalls{}, true, nullptr);
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_EQ(shots.size(), 4u);
  std::filesystem::create_directories(output_folder);
  for (const auto& [name, shot] : shots) {
    ASSERT_TRUE(shot) << name;
    ASSERT_TRUE(plattform::bild::write_png(output_folder / (name + ".png"), *shot));
    // The flat section has no shaded body to count, so it is judged by the colour of its outlines
    // and a much lower limit.
    if (name == "Sitzring-Schnitt")
      EXPECT_GT(pixels_of(*shot, 0, 120, 140, 40), 200u) << "the section's outlines";
    else
      EXPECT_GT(body_pixels(*shot), 4000u) << name;
  }
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  // GoogleTest has already removed its own flags from `argv`, so the first argument left is the
  // output folder. Reading it before the init call could take a flag for a path. Without an
  // argument the pictures go to a temporary folder.
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("koerper_fenster");
  return RUN_ALL_TESTS();
}
