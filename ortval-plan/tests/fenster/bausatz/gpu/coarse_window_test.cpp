// The coarse level of a large model on the software adapter: seen from far, the merged wall pieces give the
// picture the fine boxes give, and the pick through them names the same wall.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/gpu/scene_gpu.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"
#include "ortval-plan/tests/support/scene_frames.hpp"

namespace {
using plattform::testing::Frames;

using namespace ortval;
using namespace ortval::raum;
// A test body takes no arguments, so main stores the folder here before the tests run.
std::filesystem::path output_folder;

// Rows of 10 m walls with three equal windows each, without a slab below them: 200 walls, more than 12,000
// blocks, seen whole at under 2.6 pixels per metre.
SceneSource many_windows() {
  projekt::Book model;
  gebaeude::Items items;
  const std::uint32_t walls = 200, columns = 20;
  std::uint32_t id = 1;
  for (std::uint32_t w = 0; w < walls; ++w) {
    // Wall 21, for example, stands in column 1 of row 1 and runs from (12, 24) to (22, 24),
    // leaving 2 m to its neighbour in the row.
    const double x = double(w % columns) * 12, y = double(w / columns) * 24;
    // The wall takes its id before its windows do, because they name it as host: the first wall is
    // 1 with windows 2, 3 and 4, the next wall is 5.
    gebaeude::Item wall{.a = {x, y}, .b = {x + 10, y}, .thick = 0.24, .height = 2.75, .sill = 0, .id = id++};
    items.push_back(wall);
    for (double at : {1.5, 4.5, 7.5})
      items.push_back(gebaeude::Item{.a = {x + at, y},
                                     .b = {x + at + 1.2, y},
                                     .thick = 0.24,
                                     .height = 1.4,
                                     .sill = 0.9,
                                     .id = id++,
                                     .host = wall.id,
                                     .kind = gebaeude::Kind::window});
  }
  return build_model_scene(items, model, SceneOptions{}, storey_scene_content);
}

// One window shows the same view twice, first as packed and then with the coarse level marked
// stale. Each pass yields a picture, a visible count and a pick, and these are compared only after
// the window has closed.
TEST(CoarseLevel, FarViewOfALargeModelAgreesWithTheFineBoxes) {
  const SceneSource source = many_windows();
  // The comparison means something only for a model above this limit that also has coarse boxes,
  // so both are asserted before a window opens.
  ASSERT_GT(source.blocks.size(), small_model_blocks);
  const NavigationScene nav = derive_navigation_scene(source, false);
  auto handle =
      compute_mesh_radius(source, nav, SharedGpuState{raum::gpu::default_max_buffer_size, false, true});
  ASSERT_TRUE(handle && handle->packed && !handle->packed->coarse_boxes.empty());
  const std::size_t fine_boxes = handle->packed->levels[0].end;
  const std::size_t family_instances =
      handle->packed->families ? handle->packed->families->instances.size() : 0;
  std::uint64_t counted_instances = 0;
  auto stats = std::make_shared<raum::gpu::GpuFrameStats>();
  const float W = 480, H = 300;
  const OrthoView camera = fit_view_bounds(nav.preview, -0.65f, 0.69f, std::uint64_t(W), std::uint64_t(H));
  std::optional<plattform::bild::Image> coarse, fine;
  // The level starts at 9 so that a record that was never read cannot pass for the expected level
  // 0.
  std::uint64_t coarse_visible = 0, fine_visible = 0, coarse_level = 9;
  std::optional<grundlage::OneShot<raum::gpu::PickResult>> pick;
  std::optional<raum::gpu::PickResult> coarse_hit, fine_hit;
  // Returns true once no pick is outstanding. Polling ends the request as soon as it is no longer
  // waiting, so each stage must call this with its own result variable, and a request that closes
  // without an answer still lets the stages go on.
  auto picked = [&](std::optional<raum::gpu::PickResult>& into) {
    if (!pick) return true;
    if (pick->poll(into) == grundlage::OneShot<raum::gpu::PickResult>::Poll::waiting) return false;
    pick.reset();
    return true;
  };
  // The buffers are looked up at the call, not here, where no frame has been painted yet.
  auto buffers = [&] { return static_cast<raum::gpu::SceneGpuBuffers*>(handle->buffers.get()); };
  // Stage 0 lets the first frames pass, 1 waits for the pick on the coarse picture, 2 for the pick
  // on the fine one, and 3 is done. A frame advances by one stage at most.
  int stage = 0;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Grobe Stufe";
  options.width = int(W);
  options.height = int(H);
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          // If a pick never completes, the window closes after 400 frames and the missing pictures
          // fail the test instead of leaving it hanging.
          if (frame > 400) return plattform::fenster::request_close();
          // The stage is tested before picked() because polling has side effects. The capture runs
          // before this frame is painted, so it holds the picture of the frame before.
          if (stage == 1 && frame > 4 && picked(coarse_hit)) {
            coarse = plattform::fenster::capture_framebuffer();
            coarse_visible = stats->visible;
            {
              // The record is read under its mutex, and the lock ends with this block, before the
              // next pick is requested on the same stats.
              std::lock_guard lock(stats->record_mutex);
              coarse_level = stats->frame_record[5];
              for (std::size_t l = 7; l <= 10; ++l) counted_instances += stats->frame_record[l];
            }
            buffers()->coarse_stale = true;  // as after an in-place edit: the fine boxes are drawn
            // This is the same image point as in the first pick, so the two answers can be
            // compared directly. The frame is still painted below, now with the stale flag set.
            pick = raum::gpu::request_pick(*stats, std::uint64_t(frame), 0.5f, 0.5f, W, H);
            stage = 2;
          } else if (stage == 2 && picked(fine_hit)) {
            fine = plattform::fenster::capture_framebuffer();
            fine_visible = stats->visible;
            stage = 3;
            return plattform::fenster::request_close();
          } else if (stage == 0 && frame > 3) {
            pick = raum::gpu::request_pick(*stats, std::uint64_t(frame), 0.5f, 0.5f, W, H);
            stage = 1;
          }
          ortval::testing::paint_scene_window("##grob", handle, stats, camera, W, H, std::uint64_t(frame));
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(coarse && fine);
  // The pictures are written before the comparisons, so they are there to look at when one fails.
  // A failed write is ignored and does not fail the test.
  std::filesystem::create_directories(output_folder);
  (void)plattform::bild::write_png(output_folder / "grob.png", *coarse);
  (void)plattform::bild::write_png(output_folder / "fein.png", *fine);

  EXPECT_EQ(coarse_level, 0u);  // the far view is at the first box level
  // Every opening instance counts at its family's level, though the coarse mesh draws them.
  EXPECT_GT(family_instances, 0u);
  EXPECT_EQ(counted_instances, family_instances);
  EXPECT_LT(coarse_visible, fine_visible);
  // The whole model is in view, so at least as many instances are visible as there are fine boxes
  // at the first level.
  EXPECT_GE(fine_visible, fine_boxes);
  // Pixels that differ clearly between the two pictures, and pixels of the model in each (unlike the ground).
  std::size_t differing = 0, model = 0, fine_model = 0;
  const auto& a = coarse->rgba;
  const auto& b = fine->rgba;
  // The pixel in column 5 of row 5 serves as ground colour; at a width of 480 its first byte is at
  // (5 * 480 + 5) * 4 = 9620.
  const std::size_t ground = (5 * coarse->width + 5) * 4;  // inside the window's border
  for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
    int d = 0, m = 0, n = 0;
    for (int c = 0; c < 3; ++c) {
      // Each measure is the largest difference over red, green and blue; alpha is left out. Each
      // picture is held against its own ground pixel.
      d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
      m = std::max(m, std::abs(int(a[i + c]) - int(a[ground + c])));
      n = std::max(n, std::abs(int(b[i + c]) - int(b[ground + c])));
    }
    // A pixel 30 off the ground in one channel counts as model (over 24), yet if the other picture
    // shows plain ground there, it does not count as differing (not over 48).
    differing += d > 48 ? 1 : 0;
    model += m > 24 ? 1 : 0;
    fine_model += n > 24 ? 1 : 0;
  }
  const std::size_t pixels = a.size() / 4;
  std::cout << "model pixels " << model << " coarse, " << fine_model << " fine; differing " << differing
            << " of " << pixels << "\n";
  // Without a minimum share of model pixels, two nearly empty pictures could meet the relative
  // limits below.
  EXPECT_GT(fine_model, pixels / 40);
  EXPECT_NEAR(double(model), double(fine_model), 0.1 * double(fine_model));
  // The count above would also match for a displaced model, so the pixels are compared in place
  // too. With 10,000 fine model pixels, the coarse count may be 9,000 to 11,000 and fewer than
  // 2,000 may differ.
  EXPECT_LT(differing, fine_model / 5);
  ASSERT_TRUE(coarse_hit && fine_hit);
  EXPECT_EQ(coarse_hit->found, fine_hit->found);
  EXPECT_EQ(coarse_hit->id, fine_hit->id);
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  // GoogleTest has already taken its own flags out of argv, so the first argument left is the
  // folder.
  output_folder = argc > 1 ? argv[1] : "coarse_window_test";
  return RUN_ALL_TESTS();
}
