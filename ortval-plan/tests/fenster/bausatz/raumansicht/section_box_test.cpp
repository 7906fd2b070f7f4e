// The section box of the 3D pane without a window: the model box, the quick placements, the clamp, the
// button label, the treated part and the uniform the paint callback receives.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/section_box.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::raumansicht;

app::EditorState house_state() {
  app::EditorState s;
  auto f = fixtures::house_of(2);
  s.document.model = f.model;
  s.document.items = f.working;
  s.document.items.push_back(fixtures::window(122, {2, 0}, {3.5, 0}, 1));
  return s;
}

// A pane with a GPU-ready scene whose extreme points are the given ones.
SceneWindow pane_with_points(std::initializer_list<raum::Vec3> points, double ox = 0, double oy = 0) {
  SceneWindow p;
  auto built = std::make_shared<BuiltScene>();
  built->handle = std::make_shared<raum::SceneHandle>();
  built->source.origin_x = ox;
  built->source.origin_y = oy;
  for (const raum::Vec3& v : points) built->navigation.preview.symbols.push_back({v, 0, false});
  p.built = built;
  return p;
}

TEST(SectionBox, ModelBoxSnapsOutwardsAndNeedsFinitePoints) {
  SceneWindow p = pane_with_points({{0.03f, 1, 0}, {9.97f, 4, 2.5f}}, 100, -20);
  const ModelBox m = model_box_from_scene(p);
  ASSERT_TRUE(m.valid);
  EXPECT_NEAR(m.lo[0], 99.8, 1e-9);
  EXPECT_NEAR(m.hi[0], 110.2, 1e-9);
  EXPECT_NEAR(m.lo[1], -19.2, 1e-9);
  EXPECT_NEAR(m.hi[2], 2.7, 1e-9);
  EXPECT_FALSE(model_box_from_scene(pane_with_points({})).valid);
  EXPECT_FALSE(model_box_from_scene(pane_with_points({{0, 0, 0}, {NAN, 1, 1}})).valid);
}

TEST(SectionBox, QuickPlacementsAndClamp) {
  app::EditorState s = house_state();
  ModelBox model{true, {-1, -1, -1}, {20, 20, 20}, 0};
  // The storey cut reaches 1.35 m above the floor, or the clear height when that is lower.
  s.document.model.house->active = 1;
  SectionBox box;
  ModelBox unclamped{false, {-1, -1, -1}, {20, 20, 20}, 0};
  ASSERT_TRUE(place_box_on_storey(box, unclamped, s));
  const double base = box.lo[2] + 0.01;
  EXPECT_NEAR(box.hi[2] - base, 1.35, 1e-9);
  EXPECT_TRUE(box.active);
  s.document.model.house->levels[1].clear = 1.2;
  ASSERT_TRUE(place_box_on_storey(box, unclamped, s));
  EXPECT_NEAR(box.hi[2] - base, 1.2, 1e-9);

  // A 0.365 m wall from (0, 0) to (5, 0) with sill 0 and height 2.5 on the ground storey.
  s.document.model.house->active = 0;
  s.document.items.push_back(
      gebaeude::Item{.a = {0, 0}, .b = {5, 0}, .thick = 0.365, .height = 2.5, .sill = 0, .id = 77});
  s.project_view.selection.item = 77;
  box = {};
  ASSERT_TRUE(place_box_on_item(box, model, s));
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(box.lo[k], (std::array<double, 3>{-0.4825, -0.4825, -0.15})[k], 1e-9) << k;
    EXPECT_NEAR(box.hi[k], (std::array<double, 3>{5.4825, 0.4825, 2.65})[k], 1e-9) << k;
  }
  s.project_view.selection.item = 4242;
  EXPECT_FALSE(place_box_on_item(box, model, s));

  SectionBox wild;
  wild.lo = {-50, 5, 30};
  wild.hi = {-60, 4, 40};
  clamp_box_to_model(wild, model);
  EXPECT_EQ(wild.lo[0], -1);
  EXPECT_NEAR(wild.hi[0], -0.995, 1e-12);
  EXPECT_NEAR(wild.hi[1], 5.005, 1e-12);
  EXPECT_NEAR(wild.lo[2], 19.995, 1e-12);
  EXPECT_NEAR(wild.hi[2], 20, 1e-12);
}

TEST(SectionBox, ButtonLabelAndTreatment) {
  app::EditorState s = house_state();
  SceneWindow p = pane_with_points({{0, 0, 0}});
  EXPECT_EQ(section_button_label(p), "Schnittbox");
  p.section.edges = false;
  EXPECT_EQ(section_button_label(p), "Sicht · geändert");
  p.section.active = true;
  EXPECT_EQ(section_button_label(p), "Schnittbox · aktiv");
  p.section = {};

  mark_selected_in_3d(p, s, true);
  EXPECT_FALSE(p.treatment);  // nothing selected
  s.project_view.selection.item = 122;
  mark_selected_in_3d(p, s, true);
  ASSERT_TRUE(p.treatment);
  EXPECT_EQ(p.treatment->label, "Fenster #122");
  EXPECT_EQ(p.treatment->token, "122");
  EXPECT_EQ(p.treatment->kind, 1);
  EXPECT_EQ(section_button_label(p), "Sicht · geändert");
  s.project_view.selection.item = 1;
  mark_selected_in_3d(p, s, false);
  EXPECT_EQ(p.treatment->label, "Wand #1");
  EXPECT_EQ(p.treatment->kind, 0);
}

TEST(SectionBox, UniformFollowsBoxTreatmentAndSelection) {
  app::EditorState s = house_state();
  SceneWindow p = pane_with_points({{0, 0, 0}, {10, 10, 3}}, 100, 200);
  p.inputs = std::make_shared<SceneInputs>(capture_scene_inputs(s, false));
  p.frame_stamp = 5;

  update_scene_uniform(p, s, true);
  EXPECT_EQ(p.uniform, SceneUniform{});
  EXPECT_EQ(p.frame_stamp, 5u);

  p.section.active = true;
  p.section.lo = {101, 202, 0.5};
  p.section.hi = {105, 204, 2};
  p.section.shading = false;
  s.project_view.selection.item = 122;
  mark_selected_in_3d(p, s, false);
  update_scene_uniform(p, s, true);
  EXPECT_EQ(p.uniform.lo, (std::array<float, 4>{1, 2, 0.5f, 1}));
  EXPECT_EQ(p.uniform.hi, (std::array<float, 4>{5, 4, 2, 0}));
  EXPECT_EQ(p.uniform.keys, (std::array<std::uint32_t, 4>{122, 122, 1, 1}));
  EXPECT_EQ(p.frame_stamp, 6u);

  // The static view keeps only the marked selection; a provisional or CPU pane gets the default.
  update_scene_uniform(p, s, false);
  EXPECT_EQ(p.uniform.lo[3], 0);
  EXPECT_EQ(p.uniform.keys, (std::array<std::uint32_t, 4>{122, 0, 0, 3}));
  p.cpu_mode = true;
  update_scene_uniform(p, s, true);
  EXPECT_EQ(p.uniform, SceneUniform{});
  p.cpu_mode = false;

  // A treated part whose identity moved on is dropped.
  s.document.model.identities["item/122"] = "item/900";
  update_scene_uniform(p, s, true);
  EXPECT_FALSE(p.treatment);
  EXPECT_EQ(p.uniform.keys[1], 0u);
}

// The body of "Schnittbox" in headless frames: the visibility page offers the element actions only for a
// selected wall, door or window, shows a hidden part in teal with the row that brings it back; the bounds
// page leaves the box as stored while nothing is edited.
TEST(SectionBox, BodyPagesAsTheUserMeetsThem) {
  app::EditorState s = house_state();
  s.document.items.push_back(
      gebaeude::Item{.a = {0, 5}, .b = {2, 5}, .id = 130, .kind = gebaeude::Kind::line});
  SceneWindow p = pane_with_points({{0, 0, 0}, {10, 8, 6}});
  const ModelBox model = model_box_from_scene(p);
  p.section.tab = 1;
  plattform::testing::HeadlessWindow w{ImVec2(400, 500), "Schnittbox"};
  const auto body = [&] { show_section_box_body(p, s, model); };
  const ImU32 teal = IM_COL32(0, 120, 140, 255);
  const auto teal_count = [&] {
    return plattform::testing::HeadlessWindow::count(*w.named("Schnittbox")->DrawList, teal);
  };
  // The chosen tab's label is teal too; the hidden part's line is teal beyond it.
  s.project_view.selection.item.reset();
  w.frame(body);
  const int tab_teal = teal_count();
  const auto teal_drawn = [&] { return teal_count() > tab_teal; };
  // Below the tab row (its buttons and its teal label) the page's own lines begin.
  const ImU32 button = ImGui::GetColorU32(ImGuiCol_Button);
  const auto lowest = [&](ImU32 colour, float below) {
    float top = FLT_MAX;
    for (const ImVec2& v :
         plattform::testing::HeadlessWindow::vertices(*w.named("Schnittbox")->DrawList, colour))
      if (v.y > below) top = std::min(top, v.y);
    return top;
  };
  float tab_row = 0;
  for (const ImU32 colour : {teal, button})
    for (const ImVec2& v :
         plattform::testing::HeadlessWindow::vertices(*w.named("Schnittbox")->DrawList, colour))
      tab_row = std::max(tab_row, v.y);

  for (const std::optional<std::uint32_t> selected :
       {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{130}}) {
    s.project_view.selection.item = selected;
    w.press(w.id("Ausblenden"), body);
    w.frame(body);
    EXPECT_FALSE(p.treatment) << "no actions without a wall, door or window";
    EXPECT_FALSE(teal_drawn());
  }
  s.project_view.selection.item = 122;
  w.press(w.id("Transparent"), body);
  ASSERT_TRUE(p.treatment);
  EXPECT_EQ(p.treatment->label, "Fenster #122");
  EXPECT_EQ(p.treatment->kind, 1);
  w.frame(body);
  EXPECT_TRUE(teal_drawn()) << "the hidden line";
  // The treated part's line and its row come before the actions for the selection.
  w.pointer_away();
  w.frame(body);
  EXPECT_LT(lowest(teal, tab_row), lowest(button, tab_row));
  s.project_view.selection.item.reset();
  w.press(w.id("Wieder zeigen"), body);
  EXPECT_FALSE(p.treatment);

  // Bounds: drawing the rows over missing and outside limits keeps them as stored.
  p.section.tab = 0;
  p.section.active = false;
  p.section.lo = {std::nan(""), -3, std::nan("")};
  p.section.hi = {std::nan(""), std::nan(""), std::nan("")};
  w.frame(body);
  EXPECT_FALSE(p.section.active) << "drawing alone changes nothing";
  EXPECT_TRUE(std::isnan(p.section.lo[0]));
  EXPECT_EQ(p.section.lo[1], -3);
  // The last axis row's fields fill the row from 24 points in up to its right end.
  w.frame(body);
  const ImGuiWindow* pane = w.named("Schnittbox");
  EXPECT_NEAR(w.item_min.x, pane->Pos.x + 24, 1);
  EXPECT_NEAR(w.item_max.x, pane->ContentRegionRect.Max.x, 1);
}

}  // namespace
