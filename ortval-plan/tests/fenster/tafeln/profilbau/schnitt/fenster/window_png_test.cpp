// The link window in a program window on the software adapter: the shaft example's plan cut, one frame read
// back as PNG, shows the slab's material, the tool translucent over it and the cut's hole where the shaft
// passes; the vertical section shows the sloped shaft through both slabs; the 3D view shows both results with
// the faces the shaft cut.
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
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using plattform::testing::Frames;
using plattform::testing::pixels_of;
using namespace ortval;

std::filesystem::path output_folder;

TEST(LinkWindowPng, ShaftExampleInThePlanCut) {
  app::EditorState s;
  auto h = fixtures::house_of(2);
  app::install_project(s, std::move(h.working), std::move(h.model), "Plan");
  auto e = profilbau::open_link_editor(s, std::nullopt, true);
  ASSERT_TRUE(e) << e.error().text;
  e->offset_texts = {"240", "-80", "0"};
  e->preview.mode = 1;  // the plan section first

  std::optional<plattform::bild::Image> shot, upright, turned;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Verschneiden";
  options.width = 1400;
  options.height = 900;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          if (frame == 6) {
            shot = plattform::fenster::capture_framebuffer();
            e->preview.mode = 2;
          }
          if (frame == 11) {
            upright = plattform::fenster::capture_framebuffer();
            e->preview.mode = 0;
          }
          if (frame == 16) {
            turned = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          if (frame == 1) {
            look::apply_theme(ImGui::GetCurrentContext());
            look::apply_look(ImGui::GetCurrentContext());
          }
          ImGui::SetNextWindowPos({0, 0});
          profilbau::poll_link_dialog(*e, s);
          profilbau::show_body_link_frame(*e, s, app::WindowCalls{}, nullptr, nullptr);
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(shot);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Verschneiden.png", *shot));
  EXPECT_GT(pixels_of(*shot, 185, 230, 233, 6), 20000u) << "the lower slab's material at mid height";
  // The tool lies over the targets translucently: its tint over the canvas where the shaft left a hole, never
  // its opaque fill, and its outline.
  EXPECT_GT(pixels_of(*shot, 253, 244, 234, 4), 1000u) << "the tool's section over the hole";
  EXPECT_LT(pixels_of(*shot, 247, 214, 177, 6), 50u) << "no opaque tool hides the material";
  EXPECT_GT(pixels_of(*shot, 161, 78, 17, 40), 100u) << "the tool's outline";
  EXPECT_GT(pixels_of(*shot, 0, 120, 140, 30), 300u) << "the slab's outlines";
  ASSERT_TRUE(upright);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Hochschnitt.png", *upright));
  EXPECT_GT(pixels_of(*upright, 253, 244, 234, 4) + pixels_of(*upright, 201, 225, 217, 4), 1000u)
      << "the sloped shaft along its axis";
  EXPECT_GT(pixels_of(*upright, 185, 230, 233, 6), 500u) << "both slabs cut beside it";
  ASSERT_TRUE(turned);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Verschneiden-3D.png", *turned));
  EXPECT_GT(pixels_of(*turned, 248, 250, 252, 3) + pixels_of(*turned, 255, 255, 255, 3), 0u);
  EXPECT_GT(pixels_of(*turned, 113, 188, 198, 40) + pixels_of(*turned, 168, 216, 220, 40), 3000u)
      << "both results turned in 3D, their caps and sides shaded";
  EXPECT_GT(pixels_of(*turned, 217, 127, 59, 50), 100u) << "the faces the shaft cut, in the accent colour";
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  output_folder = argc > 1 ? std::filesystem::path(argv[1])
                           : ortval::test_files::make_temp_folder("verschneiden_fenster");
  return RUN_ALL_TESTS();
}
