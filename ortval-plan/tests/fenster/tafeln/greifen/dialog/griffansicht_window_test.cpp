// The grip view's 3D mode in a window on the software adapter: the wall with its marked window drawn
// through the GPU scene callback and as the CPU picture, both read back; each shows the marked opening.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <iostream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/ansicht.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::greifen;
using plattform::testing::Frames;
// main sets this before RUN_ALL_TESTS and the test writes its two PNG files there, so it must be
// filled before the test body runs.
std::filesystem::path output_folder;

// The marked opening's cyan, however it is shaded.
std::size_t marked_pixels(const plattform::bild::Image& shot) {
  // The thresholds are relative to red, so light and dark shades of the marking both count: (40,
  // 120, 130) passes because 120 and 130 exceed 90, while a grey (200, 200, 200) fails. The bound
  // i + 3 skips an incomplete last pixel, and an empty image gives 0.
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
    const int r = shot.rgba[i], g = shot.rgba[i + 1], b = shot.rgba[i + 2];
    if (g > r + 50 && b > r + 50) ++n;
  }
  return n;
}

// Two view states share one window: on_gpu is drawn first, then on_cpu, and a shot is read back
// for each. The labels checked at the end prove that the two pictures came from different drawing
// paths.
TEST(GripViewWindow, GpuAndCpuPathsBothShowTheWall) {
  app::EditorState editor;
  gebaeude::Item window = fixtures::window(10, {1, 0}, {2.2, 0}, 1);
  window.sill = 1.0;
  editor.document.items = {fixtures::wall(1, {0, 0}, {6, 0}), window, fixtures::door(11, {4, 0}, {5, 0}, 1)};
  editor.document.saved_items = editor.document.items;
  editor.project_view.selection.item = 10;
  auto opened = open_opening_edit(editor, 10);
  ASSERT_TRUE(opened) << opened.error().text;
  const WallContext wall = opened->context;

  const raum::SharedGpuState forced{268435456, false, false};  // as on a hardware adapter
  GripViewState on_gpu, on_cpu;
  // Built here with no GPU state, before the window exists. The later draws pass the same
  // wall.prior, and unchanged measures reuse the cached scene, so this view stays on the CPU path
  // even though the window offers a GPU state. on_gpu is left empty and gets its scene while
  // drawing.
  update_grip_scene(on_cpu, editor.document.items, editor.document.model, wall, wall.prior, std::nullopt);
  ASSERT_TRUE(on_cpu.built);
  std::optional<plattform::bild::Image> gpu_shot, cpu_shot;
  const float W = 760, H = 520;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Griffansicht";
  options.width = int(W);
  options.height = int(H);
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext& c)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        // Must be stored before the first frame, because on_gpu builds its scene during that
        // frame's draw.
        gpu::store_shared_gpu_state(c.gui, forced);
        return std::make_unique<Frames>([&](int frame) {
          // Both captures run before the current frame issues its own drawing, so each shows an
          // earlier frame. Frame 6 therefore still belongs to on_gpu, and frames 7 to 11 draw
          // on_cpu before its shot at 12. Moving the switch or a capture means keeping this
          // distance.
          if (frame == 6) gpu_shot = plattform::fenster::capture_framebuffer();
          if (frame == 12) cpu_shot = plattform::fenster::capture_framebuffer();
          // Leaves before ImGui::Begin, so no Begin is left without its End.
          if (frame >= 13) return plattform::fenster::request_close();
          ImGui::SetNextWindowPos(ImVec2(0, 0));
          ImGui::SetNextWindowSize(ImVec2(W, H));
          ImGui::Begin("##griff", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
          GripViewState& s = frame <= 6 ? on_gpu : on_cpu;
          draw_grip_view(s,
                         wall,
                         editor.document.items,
                         editor.document.model,
                         wall.prior,
                         Anchor::center,
                         Hold::height,
                         no_label,
                         false,
                         W - 20,
                         H - 20);
          ImGui::End();
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(gpu_shot && cpu_shot);
  EXPECT_EQ(grip_scene_label(on_gpu), "3D · Grafikkarte");
  EXPECT_EQ(grip_scene_label(on_cpu), "3D · Prozessor");
  std::filesystem::create_directories(output_folder);
  (void)plattform::bild::write_png(output_folder / "gpu.png", *gpu_shot);
  (void)plattform::bild::write_png(output_folder / "cpu.png", *cpu_shot);
  const std::size_t gpu = marked_pixels(*gpu_shot), cpu = marked_pixels(*cpu_shot);
  std::cout << "marked pixels: GPU " << gpu << ", CPU " << cpu << "\n";
  // 2000 pixels are about half a percent of 760 × 520 = 395200, enough to tell a drawn opening
  // from stray coloured pixels without fixing its exact size.
  EXPECT_GT(gpu, 2000u);
  EXPECT_GT(cpu, 2000u);
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags from argv, so argv[1] is the first argument
  // left over.
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("griffansicht");
  return RUN_ALL_TESTS();
}
