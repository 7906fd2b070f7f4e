// The detail editor in a window on the software adapter: the wall base of a wall whose insulation was
// dragged thicker, one frame read back as PNG, shows the drawing with the changed dimension marked.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <functional>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/fenster/tafeln/detail/ui/bild/editor_layout.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using plattform::testing::Frames;
using plattform::testing::pixels_of;
using namespace ortval;

// Set in main before the tests run, because a test body receives no arguments.
std::filesystem::path output_folder;

TEST(DetailWindow, DrawingPanePainted) {
  app::EditorState s;
  auto f = fixtures::house_of(2, 0);
  s.document.model = std::move(f.model);
  s.document.items = std::move(f.working);
  const detail::Basis target = *gebaeude::wall_figures(s.document.items, 1);
  detail_ui::DetailWork work;
  work.junction = 3;
  s.project_view.detail_focus.id = target.id;
  s.project_view.detail_focus.junction = 3;
  detail::Spec edited = detail::lookup_detail_record(s.document.model, target);
  // 40 mm more insulation, filed as a hand edit, is what makes the drawing mark a dimension as
  // changed. The last pixel check depends on it.
  edited.insulation += 40;
  detail_ui::store_hand_edit(work, s.document.model, target, edited);

  // Stays empty if the window closes before the capture, which the check after the run reports.
  std::optional<plattform::bild::Image> shot;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Detail";
  options.width = 1280;
  options.height = 800;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        // Captures the locals by reference, which relies on the window run returning only after
        // the window has closed.
        return std::make_unique<Frames>([&](int frame) {
          // This frame draws nothing: it reads back what earlier frames painted and asks the
          // window to close. The frames before it give ImGui time to settle its layout, which
          // depends on sizes measured in previous frames.
          if (frame == 6) {
            shot = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          // Position and size are set on every frame, so the editor fills the whole 1280 × 800
          // window.
          ImGui::SetNextWindowPos({0, 0});
          ImGui::SetNextWindowSize({1280, 800});
          ImGui::Begin("##detail", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
          fixtures::show_detail_columns(work, s);
          ImGui::End();
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(shot);
  std::filesystem::create_directories(output_folder);
  // Written before the pixels are counted, so a failed count still leaves the picture to look at.
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Detail.png", *shot));
  // A lower bound, about a tenth of the 1,024,000 pixels, so small layout changes do not break it.
  EXPECT_GT(pixels_of(*shot, 255, 255, 255), 100000u);  // the white drawing pane
  EXPECT_GT(pixels_of(*shot, 222, 246, 248), 50u);      // the changed insulation's mark
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  // Has to follow the GoogleTest initialisation, which removes its own flags from the arguments.
  // Only then is the first one left the output folder; without one, a temporary folder is used.
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("detail_fenster");
  return RUN_ALL_TESTS();
}
