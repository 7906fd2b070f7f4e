// The id pass on the software adapter: a pick answers the item the CPU ray names there, or id 0 on the
// background, and the answer is there in the frame after the request once the read-backs are polled before
// that frame's UI; a request not yet served is replaced by a newer one.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/cpu_frame.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"
#include "ortval-plan/src/modell/raum/pick_ray.hpp"
#include "ortval-plan/tests/support/scene_frames.hpp"

namespace {
using plattform::testing::Frames;

using namespace ortval;
using namespace ortval::raum;

// Three walls of a U, the middle one with a window.
SceneSource small_scene() {
  projekt::Book model;
  // The window lies on the axis of wall 1, from 2 m to 3.5 m, and names that wall as its host. The
  // ids start at 1 because 0 stands for the background in the targets below.
  gebaeude::Items items{
      gebaeude::Item{.a = {0, 0}, .b = {6, 0}, .thick = 0.3, .height = 2.75, .sill = 0, .id = 1},
      gebaeude::Item{.a = {6, 0}, .b = {6, 5}, .thick = 0.3, .height = 2.75, .sill = 0, .id = 2},
      gebaeude::Item{.a = {0, 5}, .b = {6, 5}, .thick = 0.3, .height = 2.75, .sill = 0, .id = 3},
      gebaeude::Item{.a = {2, 0},
                     .b = {3.5, 0},
                     .thick = 0.3,
                     .height = 1.4,
                     .sill = 0.9,
                     .id = 4,
                     .host = 1,
                     .kind = gebaeude::Kind::window},
  };
  return build_model_scene(items, model, SceneOptions{}, storey_scene_content);
}

// The CPU ray first fixes the expected id for a few image points. The window then asks for one
// point at a time, and the answers are checked after it has closed.
TEST(IdPass, AnswersTheCpuRaysItemInTheNextFrame) {
  const SceneSource source = small_scene();
  const NavigationScene nav = derive_navigation_scene(source, false);
  auto handle =
      compute_mesh_radius(source, nav, SharedGpuState{raum::gpu::default_max_buffer_size, false, true});
  ASSERT_TRUE(handle);
  auto stats = std::make_shared<raum::gpu::GpuFrameStats>();
  const float W = 480, H = 300;
  const OrthoView camera = fit_view_bounds(nav.preview, -0.65f, 0.69f, std::uint64_t(W), std::uint64_t(H));

  // Image points where the CPU ray names an item, one per item, then a corner of open background.
  struct Target {
    float u{}, v{};
    std::uint32_t id{};
  };
  std::vector<Target> targets;
  for (const BlockItem& b : source.blocks) {
    // Blocks without an item are passed over, as are items that already have a target. An item
    // whose first block is hidden gets another try with its next block.
    if (b.name == 0 ||
        std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.id == b.name; }))
      continue;
    Vec3 c{};
    // The four corners average to the middle of the block's outline.
    for (const Vec3& q : b.corners) c = {c.x + q.x / 4, c.y + q.y / 4, c.z + q.z / 4};
    // The point moves to half height: corners at 0 with a top of 2.75 give 1.375.
    c.z = (c.z + b.top) / 2;
    const ScreenPoint p = project(camera, c);
    // Another item may cover the block's middle from this camera, so the point counts only if the
    // ray names the block's own item there.
    if (pick_scene_ray(source, camera, p.x, p.y) == b.name) targets.push_back({p.x, p.y, b.name});
  }
  // One of the four items may be hidden at every point tried, so three targets are enough.
  ASSERT_GE(targets.size(), 3u);
  // The ray must hit nothing here, or the background target added next would expect the wrong id.
  ASSERT_FALSE(pick_scene_ray(source, camera, 3, 3));
  targets.push_back({3, 3, 0});

  std::vector<std::optional<raum::gpu::PickResult>> answers;
  // Filled together with answers, so entry k of both belongs to target k.
  std::vector<int> frames_to_answer;
  bool replaced_closed = false;
  std::optional<grundlage::OneShot<raum::gpu::PickResult>> pending;
  int asked_at = 0;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Bauteil unter dem Zeiger";
  options.width = int(W);
  options.height = int(H);
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          // The frame limit ends a run whose answers stay away; the size check after the window
          // then fails.
          if (frame > 200 || answers.size() == targets.size()) return plattform::fenster::request_close();
          if (pending) {
            // The read-backs come first, so that an answer they deliver is seen by the poll below
            // in this same frame.
            ortval::gpu::poll_pick_read_backs();
            std::optional<raum::gpu::PickResult> result;
            const auto poll = pending->poll(result);
            // A request that closed is recorded as well. The index moves on to the next target,
            // and the check after the run reports the pick that had no answer.
            if (poll != grundlage::OneShot<raum::gpu::PickResult>::Poll::waiting) {
              answers.push_back(result);
              frames_to_answer.push_back(frame - asked_at);
              pending.reset();
            }
          } else if (frame > 3) {
            // With no request pending, the number of answers is the index of the next target.
            const Target& t = targets[answers.size()];
            if (answers.empty()) {
              // A request not yet served gives way to the next one, and its requester learns it at once.
              auto first = raum::gpu::request_pick(*stats, std::uint64_t(frame), 0.5f, 0.5f, W, H);
              // Both requests are made before this frame is painted, so the first cannot have been
              // served when the second replaces it.
              pending = raum::gpu::request_pick(*stats, std::uint64_t(frame), t.u / W, t.v / H, W, H);
              std::optional<raum::gpu::PickResult> none;
              replaced_closed =
                  first && first->poll(none) == grundlage::OneShot<raum::gpu::PickResult>::Poll::sender_gone;
            } else {
              pending = raum::gpu::request_pick(*stats, std::uint64_t(frame), t.u / W, t.v / H, W, H);
            }
            // A new request waits for the frame after an answer, so a target takes two frames:
            // asked in frame 4, answered in 5, the next one asked in 6.
            asked_at = frame;
          }
          // Painting comes after the request, so the frame that asks also draws the ids for it,
          // and the distance to the answer can be 1.
          ortval::testing::paint_scene_window("##kennung", handle, stats, camera, W, H, std::uint64_t(frame));
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_TRUE(replaced_closed);
  // The loop indexes both lists by target, so a run cut short must stop here.
  ASSERT_EQ(answers.size(), targets.size());
  for (std::size_t k = 0; k < targets.size(); ++k) {
    ASSERT_TRUE(answers[k]) << "pick " << k << " closed unanswered";
    // This holds for the background too: its pick counts as found, with id 0.
    EXPECT_TRUE(answers[k]->found) << "pick " << k;
    EXPECT_EQ(answers[k]->id, targets[k].id) << "pick " << k;
    EXPECT_EQ(frames_to_answer[k], 1) << "pick " << k;
  }
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
