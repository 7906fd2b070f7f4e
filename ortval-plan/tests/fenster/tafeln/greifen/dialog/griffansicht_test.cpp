// The grip view's cached scene and its 3D mode: which measures the scene is built for, its messages, the
// drawing-path label of the side panel, the labels' view vectors on the painted preview, and one drawn
// frame per mode.
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/ansicht.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/seite.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {

using namespace ortval;
using namespace ortval::greifen;

// A 6 m wall with window 10 (1 … 2.2 m, sill 1 m) and door 11 (4 … 5 m).
struct Editor {
  app::EditorState s;
  Editor() {
    gebaeude::Item window = fixtures::window(10, {1, 0}, {2.2, 0}, 1);
    window.sill = 1.0;
    s.document.items = {fixtures::wall(1, {0, 0}, {6, 0}), window, fixtures::door(11, {4, 0}, {5, 0}, 1)};
    s.document.saved_items = s.document.items;
    s.project_view.selection.item = 10;
  }
};

const raum::SharedGpuState hardware{268435456, false, false};

TEST(GripScene, BuiltForTheMeasuresThatFit) {
  Editor ed;
  const OpeningEdit e = *open_opening_edit(ed.s, 10);
  const WallContext& wall = e.context;
  Size wider = wall.prior;
  wider.width = 1.5;
  Size past_end = wall.prior;
  past_end.left = 5.5;

  struct Step {
    Size working;
    Size scene;  // the measures the cached scene then shows
    bool message;
  };
  // Unfit right after opening: the stored position; then the fitting width; unfit again keeps it.
  const Step steps[] = {{past_end, wall.prior, true},
                        {wider, wider, false},
                        {past_end, wider, true},
                        {wall.prior, wall.prior, false}};
  GripViewState s;
  std::shared_ptr<GripScene> previous;
  for (const Step& step : steps) {
    update_grip_scene(s, ed.s.document.items, ed.s.document.model, wall, step.working, std::nullopt);
    ASSERT_TRUE(s.built && s.scene);
    EXPECT_TRUE(measures_unchanged(*s.scene, step.scene)) << s.scene->left << " " << s.scene->width;
    EXPECT_EQ(!s.message.empty(), step.message) << s.message;
    EXPECT_FALSE(s.built->layers.empty());
    EXPECT_FALSE(s.built->preview.cpu_scene.blocks.empty());
  }
  // Unchanged measures reuse the cached scene.
  previous = s.built;
  update_grip_scene(s, ed.s.document.items, ed.s.document.model, wall, wall.prior, std::nullopt);
  EXPECT_EQ(s.built, previous);

  // The moved window is cut out where the working measures put it.
  const auto openings_at = [&](const GripScene& scene) {
    double lo = 1e9, hi = -1e9;
    for (const raum::BlockItem& b : scene.preview.cpu_scene.blocks)
      if (b.name == 10)
        for (const raum::Vec3& c : b.corners) lo = std::min(lo, double(c.x)), hi = std::max(hi, double(c.x));
    return std::pair{lo, hi};
  };
  GripViewState moved;
  Size shifted = wall.prior;
  shifted.left = 2.5;
  update_grip_scene(moved, ed.s.document.items, ed.s.document.model, wall, shifted, std::nullopt);
  ASSERT_TRUE(moved.built);
  const auto [lo, hi] = openings_at(*moved.built);
  EXPECT_NEAR(lo, 2.5, 0.1);
  EXPECT_NEAR(hi, 3.7, 0.1);
}

TEST(GripScene, BuildMessagesAndDrawingPath) {
  Editor ed;
  OpeningEdit e = *open_opening_edit(ed.s, 10);
  EXPECT_TRUE(opening_measure_notes(e, ed.s.document).empty());  // no scene yet, no type

  GripViewState s;
  const gebaeude::Items without_wall(ed.s.document.items.begin() + 1, ed.s.document.items.end());
  update_grip_scene(s, without_wall, ed.s.document.model, e.context, e.context.prior, std::nullopt);
  EXPECT_EQ(s.message, "Ungültige Wandanschlüsse.");
  EXPECT_FALSE(s.built);
  EXPECT_EQ(grip_scene_label(s), "");

  update_grip_scene(s, ed.s.document.items, ed.s.document.model, e.context, e.context.prior, std::nullopt);
  EXPECT_EQ(s.message, "");
  EXPECT_EQ(grip_scene_label(s), "3D · Prozessor");
  EXPECT_FALSE(s.built->preview.gpu_scene);

  GripViewState on_gpu;
  update_grip_scene(on_gpu, ed.s.document.items, ed.s.document.model, e.context, e.context.prior, hardware);
  EXPECT_EQ(grip_scene_label(on_gpu), "3D · Grafikkarte");
  raum::SharedGpuState software = hardware;
  software.software = true;
  GripViewState on_software;
  update_grip_scene(
      on_software, ed.s.document.items, ed.s.document.model, e.context, e.context.prior, software);
  EXPECT_EQ(grip_scene_label(on_software), "3D · Prozessor");

  // A failed rebuild keeps the earlier scene and shows its message.
  Size wider = e.context.prior;
  wider.width = 1.5;
  const auto kept = on_gpu.built;
  update_grip_scene(on_gpu, without_wall, ed.s.document.model, e.context, wider, hardware);
  EXPECT_EQ(on_gpu.message, "Ungültige Wandanschlüsse.");
  EXPECT_EQ(on_gpu.built, kept);

  e.view = s;
  EXPECT_EQ(opening_measure_notes(e, ed.s.document), (std::vector<std::string>{"3D · Prozessor"}));
}

// Switching to another opening keeps the view's raster, mode and outline choice and drops its scene.
TEST(GripScene, SwitchingOpeningsCarriesTheViewChoices) {
  Editor ed;
  OpeningEdit e = *open_opening_edit(ed.s, 10);
  update_grip_scene(
      e.view, ed.s.document.items, ed.s.document.model, e.context, e.context.prior, std::nullopt);
  e.view.raster = 0.05;
  choose_grip_mode(e.view, ViewMode::plan);
  e.view.show_stored = false;
  choose_opening(e, ed.s, 11);
  ASSERT_EQ(e.context.original.id, 11u) << e.error;
  EXPECT_EQ(e.view.raster, 0.05);
  EXPECT_EQ(e.view.mode, ViewMode::plan);
  EXPECT_FALSE(e.view.show_stored);
  EXPECT_FALSE(e.view.built);
}

// The label vectors sit on the painted wall: the wall's box is centred, zoom scales about the view
// centre and the pan moves it by its pixels.
TEST(GripScene, PreviewProjectionFollowsTheCamera) {
  Editor ed;
  const OpeningEdit e = *open_opening_edit(ed.s, 10);
  GripViewState s;
  update_grip_scene(s, ed.s.document.items, ed.s.document.model, e.context, e.context.prior, std::nullopt);
  ASSERT_TRUE(s.built);
  const ViewRect view{20, 30, 820, 530};
  const auto box_centre = [&](const GripProjection& p) {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (double along : {0.0, 6.0})
      for (double across : {-0.12, 0.12})
        for (double up : {0.0, 2.5}) {
          const ViewPt q = p.at(along, across, up);
          x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
    return ViewPt{(x0 + x1) / 2, (y0 + y1) / 2};
  };
  const GripProjection fitted = project_grip_preview(*s.built, s, e.context, view);
  const ViewPt c = box_centre(fitted);
  EXPECT_NEAR(c.x, 420, 3);
  EXPECT_NEAR(c.y, 280, 3);
  EXPECT_NEAR(std::hypot(fitted.u.x, fitted.u.y), -fitted.u.y, 1e-6);  // up stays up on screen

  s.zoom = 2;
  s.pan = {40, -20};
  const GripProjection moved = project_grip_preview(*s.built, s, e.context, view);
  EXPECT_NEAR(std::hypot(moved.a.x, moved.a.y), 2 * std::hypot(fitted.a.x, fitted.a.y), 1e-3);
  const ViewPt m = box_centre(moved);
  EXPECT_NEAR(m.x, 420 + 2 * (c.x - 420) + 40, 0.5);
  EXPECT_NEAR(m.y, 280 + 2 * (c.y - 280) - 20, 0.5);

  // The state's yaw is taken from the wall's direction: a wall turned by 90° gives the same picture.
  WallContext turned = e.context;
  turned.axis = {0, 1};
  turned.normal = {-1, 0};
  EXPECT_NEAR(grip_preview_camera(s, turned, view).yaw,
              grip_preview_camera(s, e.context, view).yaw - 1.5707964f,
              1e-6);
}

// Four points of a wall far from the project origin keep their millimetres on screen.
TEST(GripScene, ProjectQuadTakesDifferencesInDoublePrecision) {
  raum::OrthoView v;
  v.right = {1, 0, 0};
  v.down = {0, 0, -1};
  v.scale = 100;
  v.cx = 400;
  v.cy = 300;
  const std::array<double, 3> centre{500000.0, 5200000.0, 0};
  const auto q = project_quad({{{500000.0, 5200000.0, 0},
                                {500000.001, 5200000.0, 0},
                                {500000.0, 5200000.0, 1},
                                {499999.5, 5200000.0, 0.25}}},
                              v,
                              centre,
                              {20, 30});
  EXPECT_NEAR(q[0].x, 420, 1e-4);
  EXPECT_NEAR(q[0].y, 330, 1e-4);
  EXPECT_NEAR(q[1].x - q[0].x, 0.1, 1e-4);  // 1 mm at 100 px per metre
  EXPECT_NEAR(q[2].y, 230, 1e-4);
  EXPECT_NEAR(q[3].x, 370, 1e-4);
  EXPECT_NEAR(q[3].y, 305, 1e-4);
  EXPECT_EQ(raster_text(0), "Frei");
  EXPECT_EQ(raster_text(0.025), "25 mm");
}

// The grip view of the opening being edited, at a working size, with a focused label, in a view of the given
// size.
GripViewResult draw_edit_view(GripViewState& s, Editor& ed, const OpeningEdit& e, const Size& size,
                              std::uint8_t focused, float width, float height,
                              Anchor anchor = Anchor::center) {
  return draw_grip_view(s,
                        e.context,
                        ed.s.document.items,
                        ed.s.document.model,
                        size,
                        anchor,
                        Hold::height,
                        focused,
                        true,
                        width,
                        height);
}

// Every mode drawn headless with a valid and an unfit working size; the CPU picture is rendered once while
// the camera stays.
TEST(GripScene, DrawsEveryMode) {
  plattform::testing::HeadlessWindow gui({1400, 900}, "##griff", {1000, 700}, 0);
  Editor ed;
  const OpeningEdit e = *open_opening_edit(ed.s, 10);
  GripViewState s;
  EXPECT_EQ(s.mode, ViewMode::three_d);
  Size unfit = e.context.prior;
  unfit.width = 9;
  const auto frame = [&](const Size& size) {
    return gui.frame([&] { return draw_edit_view(s, ed, e, size, label_width, 900, 600); });
  };
  for (ViewMode mode : {ViewMode::three_d, ViewMode::elevation, ViewMode::section, ViewMode::plan}) {
    choose_grip_mode(s, mode);
    for (const Size& size : {e.context.prior, unfit, e.context.prior}) EXPECT_FALSE(frame(size).changed);
    EXPECT_TRUE(s.built);
  }
  EXPECT_EQ(s.built->preview.cpu_renders, 1u);
  choose_grip_mode(s, ViewMode::three_d);
  frame(e.context.prior);
  EXPECT_EQ(s.built->preview.cpu_renders, 1u);
}

// In a view narrower than the warning's one line, "Letzte gültige Lage" wraps inside its box, within the
// view.
TEST(GripScene, WarningTextWrapsInANarrowView) {
  plattform::testing::HeadlessWindow gui({1400, 900}, "##griff", {1000, 700}, 0);
  Editor ed;
  const OpeningEdit e = *open_opening_edit(ed.s, 10);
  GripViewState s;
  choose_grip_mode(s, ViewMode::elevation);
  Size unfit = e.context.prior;
  unfit.width = 9;
  ImVec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
  for (const Size& size : {e.context.prior, unfit})
    gui.frame([&] {
      ImDrawList* list = ImGui::GetWindowDrawList();
      const int from = list->VtxBuffer.Size;
      draw_edit_view(s, ed, e, size, 0, 100, 300);
      for (int i = from; i < list->VtxBuffer.Size; ++i)
        if (const ImDrawVert& v = list->VtxBuffer[i]; v.col == look::col32(look::warning_red)) {
          low = ImVec2(std::min(low.x, v.pos.x), std::min(low.y, v.pos.y));
          high = ImVec2(std::max(high.x, v.pos.x), std::max(high.y, v.pos.y));
        }
    });
  ASSERT_FALSE(s.message.empty());
  ASSERT_LT(low.x, high.x) << "no warning text drawn";
  EXPECT_GE(low.x, s.view.min_x);
  EXPECT_LE(high.x, s.view.max_x);
  EXPECT_GT(high.y - low.y, 20) << "wrapped onto more than one line";
}

// The plan's door swing lies on the side the depth range reserves for it: the door's own direction along the
// wall, turned by the back swing.
TEST(GripScene, PlanDoorSwingsIntoTheReservedDepth) {
  struct Row {
    const char* name;
    gebaeude::Pt a, b;
    bool back_swing;
  };
  const Row rows[] = {
      {"along the wall", {4, 0}, {5, 0}, false},
      {"against the wall", {5, 0}, {4, 0}, false},
      {"along, back swing", {4, 0}, {5, 0}, true},
      {"against, back swing", {5, 0}, {4, 0}, true},
  };
  for (const Row& r : rows) {
    WallContext wall;
    wall.wall = fixtures::wall(1, {0, 0}, {6, 0});
    wall.axis = {1, 0};
    wall.original = fixtures::door(11, r.a, r.b, 1);
    wall.original.back_swing = r.back_swing;
    const auto depth = grip_depth_range(wall, ViewMode::plan);
    const bool runs_back = r.b.x < r.a.x;
    const auto swing = plan_door_swing(4.1, 4.9, 0, runs_back, r.back_swing);
    EXPECT_NEAR(swing.front()[0], runs_back ? 4.1 : 4.9, 1e-12) << r.name;  // from the other jamb
    const double open = swing.back()[1];                                    // the leaf's end, 0.8 m across
    EXPECT_NEAR(std::abs(open), 0.8, 1e-12) << r.name;
    EXPECT_TRUE(open < 0 ? depth[0] <= open : depth[1] >= open) << r.name << " " << open;
    EXPECT_LT(open < 0 ? depth[0] : -depth[1], -0.5) << r.name;  // the range grew on that side
  }
}

// In 3D the width handle sits on the painted wall and a drag reads the pointer along the projected axis.
TEST(GripScene, DragsTheWidthHandleIn3D) {
  plattform::testing::HeadlessWindow gui({1400, 900}, "##griff", {1000, 700}, 0);
  Editor ed;
  const OpeningEdit e = *open_opening_edit(ed.s, 10);
  GripViewState s;
  s.raster = 0.001;
  Size size = e.context.prior;
  const auto frame = [&](ViewPt at, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(float(at.x), float(at.y));
    io.MouseDown[0] = down;
    const GripViewResult r =
        gui.frame([&] { return draw_edit_view(s, ed, e, size, no_label, 900, 600, Anchor::start); });
    if (r.changed) size = r.size;
  };
  frame({0, 0}, false);
  frame({0, 0}, false);
  ASSERT_TRUE(s.built);
  const GripProjection p = project_grip_preview(*s.built, s, e.context, s.view);
  const auto labels = place_grip_labels(e.context, s, p, s.view, size, Anchor::start);
  const auto width =
      std::find_if(labels.begin(), labels.end(), [](const GripLabel& l) { return l.kind == label_width; });
  ASSERT_NE(width, labels.end());
  const ViewPt h{std::floor(width->handle.x), std::floor(width->handle.y)};
  frame(h, false);
  frame(h, true);
  frame({h.x + 40, h.y}, true);
  ASSERT_EQ(s.drag.kind, label_width);
  frame({h.x + 40, h.y}, true);
  frame({h.x + 40, h.y}, false);
  const double tau = 40 * p.a.x / (p.a.x * p.a.x + p.a.y * p.a.y);
  EXPECT_NEAR(size.width, 1.2 + tau, 0.0006);
  EXPECT_NEAR(size.left, 1, 1e-12);
  EXPECT_NEAR(s.yaw, -0.37, 1e-12);  // a handle drag does not turn the view
}

}  // namespace

namespace {

// A wide toolbar ends with the raster selector: its "Raster" caption closes the row at its right end.
TEST(GripScene, RasterSelectorEndsTheWideToolbar) {
  plattform::testing::HeadlessWindow gui({1400, 900}, "##griff", {1000, 700}, 0);
  GripViewState s;
  float right = 0;
  gui.frame([&] {
    const float start = ImGui::GetCursorScreenPos().x;
    grip_view_toolbar(s, 800);
    right = ImGui::GetItemRectMax().x - start;
  });
  EXPECT_NEAR(right, 800, 0.5);
}

}  // namespace
