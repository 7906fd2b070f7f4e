// The calibration window on the software adapter: the example set with a computed profile, the photo as a
// texture, one frame read back as PNG, shows the sheet, the teal rings of the fit marks and the orange
// squares of the control marks.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <functional>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using plattform::testing::Frames;
using plattform::testing::pixels_of;
using namespace ortval;
using namespace ortval::kamera;

// Draws the calibration window in a native window for a few frames, captures one and counts its
// pixels by colour. The photos and the profile are computed beforehand on the calling thread, so
// no job has to be awaited while frames run. main sets this folder before the tests start, because
// the test writes its PNG there.
std::filesystem::path output_folder;

TEST(CalibrationWindowGpu, ExamplePhotoWithItsMarks) {
  auto photos = load_example_photos({});
  ASSERT_TRUE(photos) << photos.error().text;
  CalibrationDialog d;
  d.open = true;
  install_photo_set(d, std::move(*photos), {}, ProfileOrigin::example);
  // Needs the installed photo set, since it computes from the photos in use.
  auto profile = calibrate_camera(d.camera_label, 25, ProfileOrigin::example, photos_in_use(d), {});
  ASSERT_TRUE(profile) << profile.error().text;
  d.computed = std::move(*profile);
  app::EditorState editor;

  CalibrationWindowHost host;
  host.upload = upload_display_image;

  std::optional<plattform::bild::Image> shot;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Kameraprofil";
  options.width = 1400;
  options.height = 900;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          // The theme needs the ImGui context, which exists once the native window runs its
          // frames.
          if (frame == 1) {
            look::apply_theme(ImGui::GetCurrentContext());
            look::apply_look(ImGui::GetCurrentContext());
          }
          // Nothing new is drawn in this frame. The seven before it have given the layout and the
          // photo's texture time to appear.
          if (frame == 8) {
            shot = plattform::fenster::capture_framebuffer();
            d.texture.reset();  // the texture goes while the GPU context is current
            return plattform::fenster::request_close();
          }
          show_calibration_window(d, editor, host);
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(shot);
  // A folder named on the command line may not exist yet.
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Kameraprofil.png", *shot));
  EXPECT_GT(pixels_of(*shot, 242, 242, 242, 6), 40000u) << "the sheet of the photo";
  EXPECT_GT(pixels_of(*shot, 0, 120, 140, 12), 400u) << "the fit marks and the teal texts";
  EXPECT_GT(pixels_of(*shot, 174, 76, 15, 12), 150u) << "the control marks";
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has removed its own flags from argv by now, so the first argument left is the
  // output folder.
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("kamera_fenster");
  return RUN_ALL_TESTS();
}
