// The 3D pane's bookkeeping without a window: which edits make the scene stale, when the picture counts as
// current, and what a full build gives with and without a GPU.
#include <gtest/gtest.h>

#include "ortval-plan/src/gebaeude_bezug/elevation.hpp"
#include "ortval-plan/src/raum_fenster/pane.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum::fenster;

app::EditorState house_state() {
  app::EditorState s;
  auto f = fixtures::house_of(2);
  s.model = f.model;
  s.items = f.working;
  s.items.push_back(fixtures::window(50, {2, 0}, {3.5, 0}, 1));
  return s;
}

TEST(PaneInputs, WhatMakesTheSceneStale) {
  struct Case {
    const char* what;
    void (*edit)(app::EditorState&);
    bool stale_gpu, stale_cpu;  // inputs without and with the selection
  } cases[] = {
      {"nothing", [](app::EditorState&) {}, false, false},
      {"selection", [](app::EditorState& s) { s.selection.item = 50; }, false, true},
      {"window moved", [](app::EditorState& s) { s.items.back().a.x += 0.1; }, true, true},
      {"storey spread", [](app::EditorState& s) { s.view3d.storey_spacing_m = 2; }, true, true},
      {"roof switch", [](app::EditorState& s) { s.view3d.show_roof = !s.view3d.show_roof; }, true, true},
      {"storey height", [](app::EditorState& s) { s.model.house->levels[1].clear = 3.1; }, true, true},
  };
  for (const Case& c : cases) {
    app::EditorState s = house_state();
    const SceneInputs gpu = capture_scene_inputs(s, false), cpu = capture_scene_inputs(s, true);
    c.edit(s);
    EXPECT_EQ(!scene_inputs_are_current(gpu, s), c.stale_gpu) << c.what;
    EXPECT_EQ(!scene_inputs_are_current(cpu, s), c.stale_cpu) << c.what;
  }
}

TEST(PaneBuild, HandleOnlyWithAGpuThatHoldsTheScene) {
  app::EditorState s = house_state();
  s.selection.item = 50;
  const SceneInputs marked = capture_scene_inputs(s, true);
  auto cpu = build_full_scene(marked, std::nullopt);
  EXPECT_FALSE(cpu->handle);
  ASSERT_EQ(cpu->source.panes.size(), 1u);
  EXPECT_TRUE(cpu->source.panes[0].marked);

  const SceneInputs plain = capture_scene_inputs(s, false);
  auto gpu = build_full_scene(plain, raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, true});
  ASSERT_TRUE(gpu->handle);
  EXPECT_FALSE(gpu->source.panes[0].marked);
  EXPECT_TRUE(gpu->handle->packed);
  EXPECT_FALSE(build_full_scene(plain, raum::SharedGpuState{64, false, true})->handle);
}

TEST(PanePreview, PreviewsCountAndTimeTheMovingView) {
  SceneWindow p;
  p.requested.revision = p.revision;
  p.requested.width = 100;
  p.requested.height = 50;
  p.requested.yaw = 0.4f;
  p.requested.mode = 1;
  raum::gpu::start_frame_times(*p.stats);
  ViewKey lagging = p.requested;
  lagging.yaw = 0.1f;
  EXPECT_TRUE(take_rendered_image(p, lagging, {}, true));  // a preview may lag behind the view
  EXPECT_FALSE(take_rendered_image(p, lagging, {}, false));  // a detail image may not
  EXPECT_TRUE(take_rendered_image(p, p.requested, {}, false));
  EXPECT_FALSE(take_rendered_image(p, p.requested, {}, true));  // the current view stands already
  ViewKey stale = p.requested;
  stale.revision += 1;
  EXPECT_FALSE(take_rendered_image(p, stale, {}, true));
  EXPECT_EQ(p.previews_shown, 1u);
  EXPECT_EQ(raum::gpu::take_frame_times(*p.stats).size(), 1u);  // only the preview times the motion

  // The CPU switch starts the scene anew only when it changes.
  p.built = std::make_shared<BuiltScene>();
  const std::uint64_t revision = p.revision;
  set_3d_cpu_mode(p, false);
  EXPECT_EQ(p.revision, revision);
  set_3d_cpu_mode(p, true);
  EXPECT_TRUE(p.cpu_mode);
  EXPECT_EQ(p.revision, revision + 1);
  EXPECT_FALSE(p.built);

  // A GPU scene's previews draw the panes its GPU-mode navigation scene leaves out.
  const app::EditorState s = house_state();
  auto gpu = build_full_scene(capture_scene_inputs(s, false), raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, true});
  ASSERT_TRUE(gpu->handle);
  EXPECT_TRUE(gpu->navigation.panes.empty());
  EXPECT_EQ(preview_navigation(*gpu).panes.size(), 1u);
  EXPECT_EQ(&preview_navigation(*gpu), &preview_navigation(*gpu));  // made once
  auto cpu = build_full_scene(capture_scene_inputs(s, true), std::nullopt);
  EXPECT_EQ(&preview_navigation(*cpu), &cpu->navigation);
}

TEST(PaneCurrent, GpuPathNeedsThePaintedStampCpuPathTheShownKey) {
  SceneWindow p;
  EXPECT_FALSE(is_3d_view_current(p));
  auto built = std::make_shared<BuiltScene>();
  built->handle = std::make_shared<raum::SceneHandle>();
  p.built = built;
  p.requested.mode = 1;
  EXPECT_FALSE(is_3d_view_current(p));  // frame stamp 0: never painted
  p.frame_stamp = 4;
  p.stats->last_painted_generation = 3;
  EXPECT_FALSE(is_3d_view_current(p));
  p.stats->last_painted_generation = 4;
  EXPECT_TRUE(is_3d_view_current(p));
  p.provisional = true;
  EXPECT_FALSE(is_3d_view_current(p));
  p.provisional = false;

  p.cpu_mode = true;  // the same scene on the CPU path compares image keys
  p.shown = p.requested;
  EXPECT_TRUE(is_3d_view_current(p));
  p.shown.yaw = std::nextafter(p.shown.yaw, 1.0f);
  EXPECT_FALSE(is_3d_view_current(p));
  p.shown = p.requested;
  p.shown_is_preview = true;
  EXPECT_FALSE(is_3d_view_current(p));

  const std::uint64_t revision = p.revision;
  reset_3d_scene(p);
  EXPECT_EQ(p.revision, revision + 1);
  EXPECT_FALSE(p.built);
  EXPECT_EQ(p.requested.mode, 2);
}

}  // namespace

namespace {

using namespace ortval;
using namespace ortval::raum::fenster;

TEST(PaneFocus, TargetAtTheCentreAndNoneWithoutTheSwitch) {
  app::EditorState s;
  auto f = fixtures::house_of(2, 1);
  s.model = f.model;
  s.items = f.working;
  SceneWindow p;
  auto built = std::make_shared<BuiltScene>();
  for (raum::Vec3 v : {raum::Vec3{0, 0, 0}, raum::Vec3{10, 10, 6}}) built->navigation.preview.symbols.push_back({v, 0, false});
  p.built = built;
  p.requested = ViewKey{1, 0, 0, 800, 600, -0.65f, 0.69f, 1, 1};
  EXPECT_FALSE(measure_focus_target(p, s, 400, 300, 2));  // the focus switch is off
  // The target in scene coordinates: the origin is the plate's first point, the height lifted by the storey.
  const raum::Vec3 q = focus_target_point({5, 5, 1}, s);
  EXPECT_FLOAT_EQ(q.x, 5);
  EXPECT_FLOAT_EQ(q.z, float(1 + bezug::storey_elevation(*s.model.house, 1)));
  // The middle of the fitted extent lands in the middle of the pane; 50 metres off it lands far off.
  const double base = bezug::storey_elevation(*s.model.house, 1);
  s.view3d.camera.focus_target = std::array<double, 3>{5, 5, 3 - base};
  const auto m = measure_focus_target(p, s, 400, 300, 2);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->zoom, 1.0f);
  EXPECT_NEAR(m->offset_px, 0, 1);
  EXPECT_GT(m->px_per_m, 0);
  s.view3d.camera.focus_target = std::array<double, 3>{55, 5, 3 - base};
  EXPECT_GT(measure_focus_target(p, s, 400, 300, 2)->offset_px, 0.5f * 50 * m->px_per_m);
}

}  // namespace

namespace {

TEST(PaneBadge, AdapterLabelNeedsAGpuStateAndTheScene) {
  int gui_a = 0, gui_b = 0, none = 0;
  auto* software = reinterpret_cast<ImGuiContext*>(&gui_a);
  auto* hardware = reinterpret_cast<ImGuiContext*>(&gui_b);
  raum::gpu::store_shared_gpu_state(software, {1 << 20, false, true});
  raum::gpu::store_shared_gpu_state(hardware, {1 << 20, false, false});
  SceneWindow without_scene, with_scene;
  auto built = std::make_shared<BuiltScene>();
  built->handle = std::make_shared<raum::SceneHandle>();
  with_scene.built = built;
  struct Case {
    const SceneWindow* pane;
    ImGuiContext* gui;
    std::optional<std::string> label;
  };
  const Case cases[] = {
      {nullptr, reinterpret_cast<ImGuiContext*>(&none), std::nullopt},  // no GPU state
      {nullptr, software, "OpenGL · Software"},                        // no pane
      {&without_scene, software, std::nullopt},
      {&with_scene, software, "OpenGL · Software"},
      {&with_scene, hardware, "GPU"},
  };
  for (const Case& c : cases) EXPECT_EQ(adapter_label(c.pane, c.gui), c.label);
}

}  // namespace
