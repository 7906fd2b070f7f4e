// The target encoding on the software adapter: a view for an sRGB target gets the programs that write its
// colours decoded, and a view for a linear target afterwards the first picture again.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"
#include "ortval-plan/tests/support/scene_frames.hpp"

namespace {
using plattform::testing::Frames;

using namespace ortval;
using namespace ortval::raum;

int decoded(int v) {
  const double c = v / 255.0;
  return int(std::lround(255 * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4))));
}

TEST(TargetEncoding, AnSrgbViewDecodesTheColoursAndALinearOneGetsThePictureBack) {
  // Two walls of an L, opaque plaster only: no blending mixes decoded and encoded values.
  projekt::Book model;
  gebaeude::Items items{
      gebaeude::Item{.a = {0, 0}, .b = {6, 0}, .thick = 0.3, .height = 2.75, .sill = 0, .id = 1},
      gebaeude::Item{.a = {6, 0}, .b = {6, 5}, .thick = 0.3, .height = 2.75, .sill = 0, .id = 2},
  };
  const SceneSource source = build_model_scene(items, model, SceneOptions{}, storey_scene_content);
  const NavigationScene nav = derive_navigation_scene(source, false);
  auto handle =
      compute_mesh_radius(source, nav, SharedGpuState{raum::gpu::default_max_buffer_size, false, true});
  ASSERT_TRUE(handle);
  auto stats = std::make_shared<raum::gpu::GpuFrameStats>();
  const float W = 320, H = 200;
  const OrthoView camera = fit_view_bounds(nav.preview, -0.65f, 0.69f, std::uint64_t(W), std::uint64_t(H));
  std::optional<plattform::bild::Image> linear, srgb, linear_again;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Zielformat";
  options.width = int(W);
  options.height = int(H);
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          // Frames 1 … 5 and 11 … 15 for a linear target, 6 … 10 for an sRGB one; each picture is taken after
          // the last frame of its run.
          if (frame == 6) linear = plattform::fenster::capture_framebuffer();
          if (frame == 11) srgb = plattform::fenster::capture_framebuffer();
          if (frame == 16) {
            linear_again = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          ortval::testing::paint_scene_window(
              "##ziel", handle, stats, camera, W, H, std::uint64_t(frame), frame > 5 && frame <= 10);
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(linear && srgb && linear_again);
  ASSERT_EQ(linear->rgba.size(), srgb->rgba.size());
  EXPECT_EQ(linear->rgba, linear_again->rgba);
  const auto& a = linear->rgba;
  const auto& b = srgb->rgba;
  const std::size_t ground = (5 * linear->width + 5) * 4;
  std::size_t model_pixels = 0, off = 0;
  for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
    // Inside the GUI window's border.
    const std::size_t x = i / 4 % linear->width, y = i / 4 / linear->width;
    if (x < 4 || y < 4 || x + 4 >= std::size_t(linear->width) || y + 4 >= std::size_t(linear->height))
      continue;
    bool wall = false;
    for (int c = 0; c < 3; ++c) wall = wall || std::abs(int(a[i + c]) - int(a[ground + c])) > 24;
    if (!wall) continue;
    ++model_pixels;
    for (int c = 0; c < 3; ++c) off += std::abs(int(b[i + c]) - decoded(a[i + c])) > 2 ? 1 : 0;
  }
  EXPECT_GT(model_pixels, a.size() / 4 / 20);
  EXPECT_EQ(off, 0u);
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
