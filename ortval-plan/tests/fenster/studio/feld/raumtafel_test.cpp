// The plan 3D panel: its view arithmetic, which toolbar and hint it shows, when a click may pick and what a
// pick does to the selection and the storey, and headless frames of the interactive panel and the preview.
#include "ortval-plan/src/fenster/studio/feld/raumtafel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <utility>

#include "Grundlage/jobs/runner.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/studio/feld/feld.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

using gebaeude::Kind;
namespace fenster = raumansicht;
// The editor without windows above the plan field.
const app::WindowCalls no_windows;

app::EditorState house(std::size_t storeys) {
  app::EditorState s;
  auto f = fixtures::house_of(storeys);
  s.document.model = f.model;
  s.document.items = f.working;
  s.document.items.push_back(fixtures::window(50, {2, 0}, {3.5, 0}, 1));
  gebaeude::Item line;
  line.id = 60;
  line.kind = Kind::line;
  line.a = {1, 1};
  line.b = {4, 1};
  s.document.items.push_back(line);
  return s;
}

void select(app::EditorState& s, std::uint32_t id) {
  for (const auto& i : s.document.items)
    if (i.id == id) {
      s.project_view.selection.item = id;
      s.project_view.selection.copy = i;
      s.project_view.inspected = {id, i};
    }
}

TEST(Plan3dView, DragZoomAndPanLimits) {
  app::PlanOrbitView c;
  drag_plan_3d_view(c, 0, 10000, false, 800, 600);
  EXPECT_FLOAT_EQ(c.pitch, 1.52f);
  drag_plan_3d_view(c, 100, -10000, false, 800, 600);
  EXPECT_FLOAT_EQ(c.pitch, 0.08f);
  EXPECT_NEAR(c.yaw, -0.65f + 0.9f, 1e-5);
  drag_plan_3d_view(c, 80, -60, true, 800, 600);
  EXPECT_FLOAT_EQ(c.pan_x, 0.1f);
  EXPECT_FLOAT_EQ(c.pan_y, -0.1f);

  // Without a focus the overview is the widest view; with one the zoom goes down to 0.1.
  app::PlanOrbitView free;
  zoom_plan_3d_view(free, 0.01f, 0, 0);
  EXPECT_FLOAT_EQ(free.zoom, 1.0f);
  zoom_plan_3d_view(free, 5000, 0, 0);
  EXPECT_FLOAT_EQ(free.zoom, 1024.0f);
  app::PlanOrbitView focused;
  focused.focus_target = app::OrbitFocus{1, 2, 0};
  zoom_plan_3d_view(focused, 0.01f, 0, 0);
  EXPECT_FLOAT_EQ(focused.zoom, 0.1f);
  zoom_plan_3d_view(focused, 1000, 0, 0);
  EXPECT_FLOAT_EQ(focused.zoom, 8.0f);

  // The model point under the pointer keeps its screen place: a − (a − pan) × z'/z is that point.
  app::PlanOrbitView z;
  z.pan_x = 0.05f;
  const float a = 0.3f;
  const float model_before = (a - z.pan_x) / z.zoom;
  zoom_plan_3d_view(z, 2, a, -0.2f);
  EXPECT_NEAR((a - z.pan_x) / z.zoom, model_before, 1e-6);
  EXPECT_FLOAT_EQ(z.zoom, 2);
  clamp_plan_3d_pan(z);
  EXPECT_LE(std::abs(z.pan_x), 0.96f);

  app::PlanOrbitView far;
  far.pan_x = 50;
  far.pan_y = -50;
  clamp_plan_3d_pan(far);
  EXPECT_FLOAT_EQ(far.pan_x, 0.48f);
  far.focus_target = app::OrbitFocus{};
  far.pan_x = 50;
  clamp_plan_3d_pan(far);
  EXPECT_FLOAT_EQ(far.pan_x, 6.0f);

  app::View3d view;
  view.camera = far;
  view.single_storey = true;
  reset_plan_3d_view(view);
  EXPECT_FALSE(view.camera.focus_target);
  EXPECT_FALSE(view.single_storey);
  EXPECT_FLOAT_EQ(view.camera.yaw, -0.65f);
  EXPECT_FLOAT_EQ(view.camera.pitch, 0.69f);
}

TEST(Plan3dToolbar, ButtonsByStoreysSelectionAndWidth) {
  struct Case {
    const char* what;
    std::size_t storeys;
    bool single;
    std::uint32_t selected;  // 0: none
    float zoom, w;
    bool storey, selection, overview, compact;
  } cases[] = {
      {"one storey, nothing", 1, false, 0, 1, 900, false, false, false, false},
      {"one storey, single view", 1, true, 0, 1, 900, true, false, false, false},
      {"two storeys, window", 2, false, 50, 1, 900, true, true, false, false},
      {"line hides the focus", 2, false, 60, 1, 900, true, false, false, false},
      {"zoomed", 1, false, 1, 2, 900, false, true, true, false},
      {"narrow", 2, false, 50, 2, 400, true, true, true, true},
  };
  for (const Case& c : cases) {
    app::EditorState s = house(c.storeys);
    if (c.selected) select(s, c.selected);
    s.view.view3d.camera.zoom = c.zoom;
    s.view.view3d.single_storey = c.single;
    const Plan3dToolbar t = plan_3d_toolbar(s, c.w, 500, 110, 0);
    EXPECT_EQ(t.storey, c.storey) << c.what;
    EXPECT_EQ(t.selection, c.selection) << c.what;
    EXPECT_EQ(t.overview, c.overview) << c.what;
    EXPECT_EQ(t.compact, c.compact) << c.what;
  }
  // The compact menu button drops below the badge when even it leaves little room.
  app::EditorState s = house(2);
  const Plan3dToolbar narrow = plan_3d_toolbar(s, 260, 500, 110, 0);
  EXPECT_TRUE(narrow.compact);
  EXPECT_FLOAT_EQ(narrow.top, 58);
  EXPECT_FLOAT_EQ(narrow.width, 113);
  EXPECT_FALSE(plan_3d_toolbar(s, 900, 140, 0, 0).drawn);  // too low

  EXPECT_EQ(plan_3d_mouse_hint(600),
            "Klick · Bauteil     Ziehen · Drehen     Umschalt + Ziehen · Verschieben     Rad · Zoom");
  EXPECT_EQ(plan_3d_mouse_hint(540), "Klick · Bauteil     Ziehen · Drehen     Rad · Zoom");
  EXPECT_EQ(plan_3d_mouse_hint(337), "Klick wählt · Rad zoomt");
  EXPECT_TRUE(plan_3d_mouse_hint(194).empty());
}

TEST(Plan3dPick, GuardsAndWhatAHitSelects) {
  app::EditorState s = house(2);
  EXPECT_TRUE(plan_3d_picking_enabled(s));
  s.project_view.plan_interaction.selected = {1, 2};
  EXPECT_FALSE(plan_3d_picking_enabled(s));
  s.project_view.plan_interaction.selected.clear();

  // Unapplied inspector input, and a selection whose element is gone, refuse the click.
  select(s, 1);
  EXPECT_FALSE(plan_3d_pick_refusal(s));
  s.project_view.inspected.item->thick += 0.05;
  EXPECT_EQ(plan_3d_pick_refusal(s), "Die Eingaben am Bauteil zuerst anwenden oder zurücksetzen.");
  select(s, 1);
  s.document.items.erase(s.document.items.begin());
  EXPECT_TRUE(plan_3d_pick_refusal(s));
  // A pending storey height edit comes first, even without a selection.
  s = house(2);
  s.project_view.pending_storey_inputs.emplace();
  EXPECT_EQ(plan_3d_pick_refusal(s), "Die Höhenänderung zuerst übernehmen oder zurücksetzen.");

  // A hit on the active storey selects; the background clears.
  s = house(2);
  EXPECT_FALSE(apply_plan_3d_pick(s, no_windows, fenster::PickOutcome{}));
  EXPECT_TRUE(apply_plan_3d_pick(s, no_windows, fenster::PaneHit{true, 0, 50}));
  EXPECT_EQ(s.project_view.selection.item, 50u);
  ASSERT_TRUE(s.project_view.inspected.item);
  EXPECT_EQ(s.project_view.inspected.item->kind, Kind::window);
  EXPECT_TRUE(apply_plan_3d_pick(s, no_windows, fenster::PaneHit{false, 0, 0}));
  EXPECT_FALSE(s.project_view.selection.item);

  // A hit keeps the right side panel shown on a narrow screen only; the background asks nothing of it.
  for (const auto& [width, kept] : {std::pair{1009.0f, true}, std::pair{1010.0f, false}}) {
    Plan3dPanel panel;
    apply_plan_3d_pick(s, no_windows, fenster::PaneHit{false, 0, 0}, &panel, width);
    EXPECT_FALSE(panel.right_panel_visible);
    apply_plan_3d_pick(s, no_windows, fenster::PaneHit{true, 0, 50}, &panel, width);
    EXPECT_EQ(panel.right_panel_visible, kept) << width;
  }

  // A hit on the upper storey switches to it and selects there. The camera then takes the zoom and pan the
  // window had in effect, a focus's included, when they came from the interactive panel; a preview's view
  // leaves the camera as the switch set it.
  for (const auto& [mode, zoom, pan] :
       {std::tuple{std::uint8_t(1), 3.0f, 0.4f}, std::tuple{std::uint8_t(0), 1.0f, 0.0f}}) {
    s = house(2);
    select(s, 50);
    s.view.view3d.camera.zoom = 2;
    s.view.view3d.camera.pan_x = 0.1f;
    fenster::ViewKey shown;
    shown.mode = mode, shown.zoom = 3, shown.pan_x = 0.4f;
    EXPECT_TRUE(apply_plan_3d_pick(
        s, no_windows, fenster::PaneHit{true, 1, 101}, nullptr, narrow_screen_width, &shown));
    EXPECT_EQ(s.document.model.house->active, 1u);
    EXPECT_EQ(s.project_view.selection.item, 101u);
    EXPECT_FLOAT_EQ(s.view.view3d.camera.zoom, zoom) << int(mode);
    EXPECT_FLOAT_EQ(s.view.view3d.camera.pan_x, pan) << int(mode);
  }

  // A storey change refused by a running edit leaves storey and selection as they were.
  s.project_view.storeys_edit_open = true;
  EXPECT_TRUE(apply_plan_3d_pick(s, no_windows, fenster::PaneHit{true, 0, 1}));
  EXPECT_EQ(s.document.model.house->active, 1u);
  EXPECT_EQ(s.project_view.selection.item, 101u);

  app::EditorState m = house(1);
  apply_plan_3d_pick(m, no_windows, std::string(fenster::late_text));
  ASSERT_TRUE(m.project_view.status_notice);
  EXPECT_EQ(m.project_view.status_notice->text, fenster::late_text);
}

// Frames until the pane has had no build or picture on its way for ten frames, then a moment for threads it
// abandoned on the way to end: the pane builds on detached threads.
template <class Frame>
void settle(plattform::testing::HeadlessWindow& gui,
            const std::optional<std::shared_ptr<fenster::SceneWindow>>& slot, Frame frame) {
  ImGui::SetCurrentContext(gui.context());
  ImGui::GetIO().MouseDown[0] = false;
  int quiet = 0;
  for (int i = 0; i < 1000 && quiet < 10 && slot && *slot; ++i) {
    const auto& pane = **slot;
    quiet = pane.full_build || pane.detail_image || pane.preview_image ? 0 : quiet + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    grundlage::job_runner().take_finished();  // as the editor frame does before drawing
    frame();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The panel alone in a 1000 × 700 window.
struct Panel {
  plattform::testing::HeadlessWindow headless{
      ImVec2(1000, 700),
      "tafel",
      ImVec2(1000, 700),
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings};
  app::EditorState s = house(2);
  std::optional<std::shared_ptr<fenster::SceneWindow>> pane;  // the shell's slot
  Plan3dPanel panel;
  app::Rect rect{100, 50, 900, 650};
  bool interactive = true;
  void frame() {
    headless.frame([&] { show_plan_3d_panel(s, no_windows, pane, panel, rect, interactive); });
  }
  void drag(ImVec2 from, ImVec2 to) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = from;
    frame();
    io.MouseDown[0] = true;
    frame();
    for (int i = 1; i <= 4; ++i) {
      io.MousePos = ImVec2(from.x + (to.x - from.x) * float(i) / 4, from.y + (to.y - from.y) * float(i) / 4);
      frame();
    }
    io.MouseDown[0] = false;
    frame();
    io.MouseClickedTime[0] = -10;
  }
  void click(ImVec2 at) { drag(at, at); }
  // The pane builds on detached threads; they finish before the test ends.
  ~Panel() {
    settle(headless, pane, [this] { frame(); });
  }
};

// The scene goes to the GPU only as an uploaded GPU scene with a requested view, and a rectangle of no size
// still gives a finite uniform.
TEST(Plan3dSceneHandOver, CallbackOnlyForAGpuSceneInView) {
  plattform::testing::HeadlessWindow gui({900, 700});
  const app::EditorState s = house(2);
  fenster::SceneWindow pane;
  pane.inputs = std::make_shared<fenster::SceneInputs>(fenster::capture_scene_inputs(s, false));
  pane.built = fenster::build_full_scene(
      *pane.inputs, raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, true});
  ASSERT_TRUE(pane.built && pane.built->handle);
  const app::Rect r{10, 20, 810, 620};
  EXPECT_FALSE(build_scene_callback(pane, r));  // no view requested yet
  pane.requested = {1, 0, 0, 800, 600, -0.65f, 0.69f, 1, 1};
  pane.frame_stamp = 7;
  pane.uniform.lo = {1, 2, 3, 1};
  pane.uniform.keys = {50, 0, 0, 3};
  const auto cb = build_scene_callback(pane, r);
  ASSERT_TRUE(cb);
  EXPECT_EQ(cb->slot, 1u);
  EXPECT_EQ(cb->generation, 7u);
  EXPECT_EQ(cb->rect, (std::array<float, 4>{10, 20, 810, 620}));
  EXPECT_EQ(cb->view.lo, pane.uniform.lo);
  EXPECT_EQ(cb->view.keys, pane.uniform.keys);

  // The colour programs encode sRGB only when the window's target format is an sRGB one.
  ImGuiContext* context = ImGui::GetCurrentContext();
  struct Target {
    const char* what;
    std::optional<raum::SharedGpuState> state;
    float srgb;
  };
  for (const Target& t : {Target{"no GPU state", std::nullopt, 0},
                          Target{"plain target", raum::SharedGpuState{1 << 20, false, false}, 0},
                          Target{"sRGB target", raum::SharedGpuState{1 << 20, true, false}, 1}}) {
    gpu::forget_shared_gpu_state(context);
    if (t.state) gpu::store_shared_gpu_state(context, *t.state);
    const auto with = build_scene_callback(pane, r);
    ASSERT_TRUE(with);
    EXPECT_EQ(with->view.pixels[3], t.srgb) << t.what;
  }
  gpu::forget_shared_gpu_state(context);

  struct Case {
    const char* what;
    bool cpu, failed, handle;
  };
  for (const Case& c : {Case{"CPU mode", true, false, true},
                        Case{"failed", false, true, true},
                        Case{"no GPU form", false, false, false}}) {
    fenster::SceneWindow other;
    other.requested = pane.requested;
    other.cpu_mode = c.cpu;
    other.failed = c.failed;
    auto built = std::make_shared<fenster::BuiltScene>();
    if (c.handle) built->handle = pane.built->handle;
    other.built = built;
    EXPECT_FALSE(build_scene_callback(other, r)) << c.what;
  }

  const auto zero = build_scene_callback(pane, app::Rect{10, 20, 10, 20});
  ASSERT_TRUE(zero);
  for (const auto* row : {&zero->view.right, &zero->view.up, &zero->view.depth, &zero->view.pixels})
    for (float v : *row) EXPECT_TRUE(std::isfinite(v));
}

TEST(Plan3dPanelFrames, OrbitWheelDoubleClickAndEmptyRect) {
  Panel p;
  // A zero-width rectangle draws nothing and changes nothing.
  const app::Rect full = p.rect;
  p.rect = {10, 10, 10, 300};
  const app::PlanOrbitView before = p.s.view.view3d.camera;
  p.drag({10, 100}, {200, 200});
  EXPECT_FALSE(p.pane);
  EXPECT_FLOAT_EQ(p.s.view.view3d.camera.yaw, before.yaw);
  p.rect = full;

  p.frame();
  const float pitch = p.s.view.view3d.camera.pitch;
  p.drag({500, 300}, {560, 340});
  EXPECT_GT(p.s.view.view3d.camera.yaw, -0.65f);
  EXPECT_GT(p.s.view.view3d.camera.pitch, pitch);

  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(700, 350);
  io.MouseWheel = 2;
  p.frame();
  io.MouseWheel = 0;
  EXPECT_NEAR(p.s.view.view3d.camera.zoom, std::exp(0.0035f * 100), 1e-3);

  // A double click returns to the overview and starts a failed scene anew.
  (*p.pane)->failed = true;
  p.frame();
  io.MouseDown[0] = true;
  p.frame();
  io.MouseDown[0] = false;
  p.frame();
  io.MouseDown[0] = true;
  p.frame();
  io.MouseDown[0] = false;
  p.frame();
  EXPECT_FLOAT_EQ(p.s.view.view3d.camera.zoom, 1);
  EXPECT_FLOAT_EQ(p.s.view.view3d.camera.yaw, -0.65f);
  EXPECT_FALSE((*p.pane)->failed);
}

TEST(Plan3dPanelFrames, PreviewIgnoresDragAndWheelAndOpensTheView) {
  Panel p;
  p.interactive = false;
  p.s.project_view.step_start = gebaeude::Pt{1, 1};
  p.drag({500, 300}, {600, 400});
  ImGuiIO& io = ImGui::GetIO();
  io.MouseWheel = 3;
  p.frame();
  io.MouseWheel = 0;
  EXPECT_FLOAT_EQ(p.s.view.view3d.camera.yaw, -0.65f);
  EXPECT_FLOAT_EQ(p.s.view.view3d.camera.zoom, 1);
  EXPECT_FALSE(p.s.view.three_d_mode);  // a drag is no click
  p.click({500, 300});
  EXPECT_TRUE(p.s.view.three_d_mode);
  EXPECT_FALSE(p.s.project_view.step_start);
}

TEST(Plan3dPanelFrames, ToolbarButtonsTakeTheirClicks) {
  Panel p;
  p.s.view.view3d.camera.zoom = 2;
  p.s.view.view3d.camera.pan_x = 0.3f;
  // "Nur Geschoss" first (two storeys), then "Übersicht"; no badge without a GPU.
  const float top = p.rect.min_y + 14 + 18, left = p.rect.min_x + 14;
  p.click({left + 60, top});
  EXPECT_TRUE(p.s.view.view3d.single_storey);
  EXPECT_FLOAT_EQ(p.s.view.view3d.camera.zoom, 1);
  p.s.view.view3d.camera.zoom = 3;
  p.click({left + 134 + 50, top});
  EXPECT_FALSE(p.s.view.view3d.single_storey);
  EXPECT_FLOAT_EQ(p.s.view.view3d.camera.zoom, 1);
  EXPECT_FLOAT_EQ(p.s.view.view3d.camera.yaw, -0.65f);  // a click on a button turns nothing
}

TEST(Plan3dPanelFrames, ClickRefusedWhileTheInspectorHoldsInput) {
  Panel p;
  select(p.s, 1);
  p.s.project_view.inspected.item->height = 3.1;
  p.click({500, 300});
  ASSERT_TRUE(p.s.project_view.status_notice);
  EXPECT_EQ(p.s.project_view.status_notice->text,
            "Die Eingaben am Bauteil zuerst anwenden oder zurücksetzen.");
  EXPECT_EQ(p.s.project_view.selection.item, 1u);
}

TEST(Plan3dPanelFrames, FieldInThreeDModeShowsThePanel) {
  plattform::testing::HeadlessWindow gui(
      {1000, 700}, "feld", {}, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  app::EditorState s = house(2);
  s.view.three_d_mode = true;
  std::optional<std::shared_ptr<fenster::SceneWindow>> pane;  // the shell's slot
  Plan3dPanel panel;
  const auto frame = [&] { gui.frame([&] { show_floor_plan_canvas(s, no_windows, pane, panel); }); };
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_TRUE(pane);
  EXPECT_FALSE(s.view.last_field_rect.known);
  settle(gui, pane, frame);
}

}  // namespace
}  // namespace ortval::studio

#include "ortval-plan/src/fenster/bausatz/plan/bezug/bezug.hpp"

namespace ortval::studio {
namespace {

// The reference button opened with a click; a choice in its menu sets the reference, and the label follows
// from the next frame on while the menu stays open.
TEST(ReferenceMenuButton, LabelFollowsTheReference) {
  plattform::testing::HeadlessWindow gui(
      {600, 400}, "mass", {}, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  bool reference = false, open = false, shown_active = false;
  int frame = 0;
  const auto run = [&](bool press) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(20, 20);
    io.MouseDown[0] = press;
    gui.frame([&] {
      ImGui::SetCursorScreenPos(ImVec2(10, 10));
      open = plan::show_reference_menu_button(true, reference, [&] {
        if (frame == 3) reference = true;  // the menu's "Bezugspunkt setzen" in a later frame
      });
      shown_active = ImGui::GetItemRectSize().x > 0 && reference;
    });
    ++frame;
  };
  EXPECT_EQ(plan::reference_menu_label(false), "Bezug");
  EXPECT_EQ(plan::reference_menu_label(true), "Bezug aktiv");
  run(false);
  run(true);
  run(false);
  EXPECT_TRUE(open);
  run(false);
  EXPECT_TRUE(reference);
  run(false);
  EXPECT_TRUE(open);  // the relabelled button keeps its menu
  EXPECT_TRUE(shown_active);
}

}  // namespace
}  // namespace ortval::studio
