// The 3D pane in the program's window on the software adapter: the sample house switched into the plan
// field's 3D mode is built on a worker thread and painted on the GPU inside the GUI's frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gpu/adapter.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/fensterprobe/options.hpp"
#include "ortval-plan/src/main/entry.hpp"
#include "ortval-plan/src/raum/fenster/pane.hpp"
#include "ortval-plan/src/studio/werkzeug/werkzeug.hpp"

namespace {

using namespace ortval;
std::filesystem::path output_folder;

struct Shot {
  plattform::bild::Image image;
  app::Rect field;
};

std::size_t count_pixels(const plattform::bild::Image& img, const app::Rect& r, auto&& pick) {
  std::size_t n = 0;
  for (int y = int(r.min_y) + 2; y < int(r.max_y) - 2; ++y)
    for (int x = int(r.min_x) + 2; x < int(r.max_x) - 2; ++x) {
      const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
      n += pick(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]) ? 1 : 0;
    }
  return n;
}

TEST(Pane3d, SampleHousePaintedOnTheGpu) {
  fensterprobe::set_process_arguments({"ortval-plan", "--wohnhaus"});
  std::optional<Shot> before, turned;
  std::string renderer;
  std::uint64_t builds = 0, painted = 0, visible = 0;
  int current_since = -1;
  auto ok = main::open_main_window([&](app::EditorState& s, int frame) {
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
    if (frame == 1) {
      renderer = plattform::gpu::read_adapter_info().name;
      studio::switch_editor_tool(s, studio::pan_tool);
      s.three_d_mode = true;
      return;
    }
    if (frame > 600) return plattform::fenster::request_close();
    if (!s.scene_window || !*s.scene_window) return;
    raum::fenster::SceneWindow& pane = **s.scene_window;
    if (!raum::fenster::is_3d_view_current(pane)) return;
    if (!before) {
      before = Shot{*plattform::fenster::capture_framebuffer(), s.last_field_rect.rect};
      s.view3d.camera.yaw += 1.2f;  // turn the house; the next current frame shows it from the side
      current_since = frame;
      return;
    }
    if (frame > current_since + 1 && !turned) {
      turned = Shot{*plattform::fenster::capture_framebuffer(), s.last_field_rect.rect};
      builds = pane.stats->buffer_builds;
      painted = pane.stats->painted_frames;
      visible = pane.stats->visible;
      plattform::fenster::request_close();
    }
  });
  ASSERT_TRUE(ok) << ok.error().text;
  std::cout << "Renderer: " << renderer << "\n";
  EXPECT_FALSE(raum::gpu::scene_gpu_failure()) << *raum::gpu::scene_gpu_failure();
  ASSERT_TRUE(before && turned) << "the 3D view never became current";
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_GPU.png", before->image));
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Haus_GPU_gedreht.png", turned->image));
  EXPECT_EQ(builds, 1u);  // one upload; turning only writes the camera
  EXPECT_GT(painted, 1u);
  EXPECT_GT(visible, 100u);

  const app::Rect field = before->field;
  ASSERT_FALSE(field.empty());
  auto background = [](int r, int g, int b) { return r == 244 && g == 246 && b == 247; };
  auto drawn = [&](int r, int g, int b) { return !background(r, g, b); };
  // Plaster faces, the grey-blue wall cores, the slab tops and the blue glass all appear.
  auto plaster = [](int r, int g, int b) { return r > 215 && g > 215 && b > 205 && r - b < 20 && !(r == 244 && g == 246); };
  auto glass = [](int r, int g, int b) { return b > r + 40 && b > 140; };
  const std::size_t area = std::size_t(field.width() * field.height());
  EXPECT_GT(count_pixels(before->image, field, drawn), area / 20);
  EXPECT_GT(count_pixels(before->image, field, plaster), 2000u);
  EXPECT_GT(count_pixels(before->image, field, glass), 200u);
  // Turned by 1.2 rad the picture differs, yet the house still fills a like share of the pane.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before->image.rgba.size(); i += 4)
    differing += before->image.rgba[i] != turned->image.rgba[i] || before->image.rgba[i + 2] != turned->image.rgba[i + 2];
  EXPECT_GT(differing, area / 50);
  EXPECT_GT(count_pixels(turned->image, field, drawn), area / 20);
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  output_folder = argc > 1 ? argv[1] : "pane_window_test";
  return RUN_ALL_TESTS();
}
