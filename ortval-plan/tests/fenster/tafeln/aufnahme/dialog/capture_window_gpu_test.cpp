// The capture window on the software adapter: a local capture project in the browser, its "Dateien" tab
// with a file whose original is not checked yet, one frame read back as PNG, shows the red "Beleg gesperrt"
// and the teal message line.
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
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/body.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using plattform::testing::Frames;
using namespace ortval;
using namespace ortval::aufnahme;

// Set in main before the tests run, from the first argument or else a temporary folder.
std::filesystem::path output_folder;

// Pixels of thin anti-aliased text: counted by the hue they lean to, not by their exact colour.
std::size_t pixels_where(const plattform::bild::Image& shot, const std::function<bool(int, int, int)>& hue) {
  // Walks the image four bytes at a time, one RGBA pixel each; the bound leaves out an incomplete
  // pixel at the end, and alpha is ignored.
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
    if (hue(shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2])) ++n;
  return n;
}

TEST(CaptureWindowGpu, BrowserWithABlockedFile) {
  Study study;
  study.data.version = 1;
  study.data.id = std::string(32, 'e');
  study.data.name = "Altbau Nordseite";
  study.data.revision = 2;
  study.data.areas = {{std::string(32, 'a'), "Küche", PlaceKind::room, std::nullopt, std::nullopt}};
  Capture c;
  c.id = std::string(32, 'c');
  c.area = std::string(32, 'a');
  c.name = "IMG_0412.jpg";
  c.ext = "jpg";
  c.bytes = 2'400'000;
  c.width = 4032;
  c.height = 3024;
  c.sharpness = 61.5;
  study.data.captures = {c};
  // The study names a hash for the file, but the dialog holds no check report, so the file is
  // shown as blocked.
  study.hashes[c.id] = std::string(64, 'd');
  app::EditorState editor;
  // A path that does not exist: the window only needs a current plan, not its file.
  editor.document.current_file = app::CurrentFile{"/nicht/vorhanden/Haus.oplan", "Haus", {}};
  editor.document.model.media = {std::make_shared<const Study>(study)};
  CaptureDialogState dialog;
  dialog.open = true;
  dialog.tab = CaptureTab::files;
  // Set by hand, with no check behind it; false gives the line its ordinary colour instead of that
  // of an error.
  set_dialog_message(dialog, "1 von 1 Dateien intakt · 0 gesperrt", false);
  CaptureWindowHost host;

  // Filled inside the frame callback and read once the window has closed.
  std::optional<plattform::bild::Image> shot;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Aufnahmen";
  options.width = 1200;
  options.height = 860;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          // Theme and look are set from inside a frame, where the ImGui context exists, and before
          // the dialog is first drawn.
          if (frame == 1) {
            look::apply_theme(ImGui::GetCurrentContext());
            look::apply_look(ImGui::GetCurrentContext());
          }
          // The frames before this one draw the dialog, giving the layout time to settle. This one
          // reads the picture back and asks to close without drawing it again.
          if (frame == 6) {
            shot = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          show_capture_dialog(dialog, editor, host);
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(shot);
  std::filesystem::create_directories(output_folder);
  // Written before the colours are counted, so the picture is there to look at when a count fails.
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Aufnahmen.png", *shot));
  // Red must lead both other channels by more than 70: (200, 60, 60) counts, while grey (200, 200,
  // 200) does not.
  EXPECT_GT(pixels_where(*shot, [](int r, int g, int b) { return r > g + 70 && r > b + 70; }), 40u)
      << "Beleg gesperrt";
  // Teal is the reverse, green and blue each more than 70 above red: (0, 150, 140) counts and
  // white does not.
  EXPECT_GT(pixels_where(*shot, [](int r, int g, int b) { return g > r + 70 && b > r + 70; }), 40u)
      << "the message line";
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  // Read after InitGoogleTest, which removes its own flags from argv, so what is left in argv[1]
  // is the output folder.
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("aufnahme_fenster");
  return RUN_ALL_TESTS();
}
