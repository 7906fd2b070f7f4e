// The plan field driven headless by simulated mouse input: chains, circles, rectangles, openings,
// refusals, typed points overriding the click, the 3D view, the selection click and panning.
#include "ortval-plan/src/fenster/studio/feld/feld.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/feld/ansicht.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

using gebaeude::Kind;

// A field filling a 1200 × 800 window, model (5, 3) at its centre, 64 points per metre, a grid of 0.25 m
// so that grid points are exact.
struct Field {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 800)};
  app::EditorState s;
  std::optional<std::shared_ptr<raumansicht::SceneWindow>> pane;  // the shell's slot
  Plan3dPanel panel;
  Field() {
    s.view.fit_pending = false;
    s.view.view_centre = {5, 3};
    s.view.grid_step = 0.25;
    frame();
  }
  void frame() {
    headless.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(1200, 800));
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin("feld", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      show_floor_plan_canvas(s, app::WindowCalls{}, pane, panel);
      ImGui::End();
      ImGui::PopStyleVar();
    });
  }
  ImVec2 at(Pt m) {
    plan::ScreenPt p = studio::model_to_screen(s.view, s.view.last_field_rect.rect, m);
    return {p.x, p.y};
  }
  void move(Pt m) {
    ImGui::GetIO().MousePos = at(m);
    frame();
  }
  void click(Pt m, int button = 0) {
    move(m);
    ImGui::GetIO().MouseDown[button] = true;
    frame();
    ImGui::GetIO().MouseDown[button] = false;
    frame();
    // Far apart in time, so that two clicks never make a double click.
    ImGui::GetIO().MouseClickedTime[button] = -10;
  }
  // Two clicks in quick succession.
  void double_click(Pt m) {
    move(m);
    for (int i = 0; i < 2; ++i) {
      ImGui::GetIO().MouseDown[0] = true;
      frame();
      ImGui::GetIO().MouseDown[0] = false;
      frame();
    }
  }
  void drag(Pt from, Pt to, int button) {
    move(from);
    ImGui::GetIO().MouseDown[button] = true;
    frame();
    ImGui::GetIO().MousePos = at(to);
    frame();
    ImGui::GetIO().MouseDown[button] = false;
    frame();
  }
};

void expect_wall(const app::Item& it, Pt a, Pt b) {
  EXPECT_EQ(it.kind, Kind::wall);
  EXPECT_EQ(it.a, a);
  EXPECT_EQ(it.b, b);
}

TEST(PlanField, WallChainClosesOnItsFirstPoint) {
  Field f;
  f.s.view.tool = app::EditorTool(0);
  for (Pt p : {Pt{0, 0}, Pt{4, 0}, Pt{4, 3}, Pt{0, 0}}) f.click(p);
  ASSERT_EQ(f.s.document.items.size(), 3u);
  expect_wall(f.s.document.items[0], {0, 0}, {4, 0});
  expect_wall(f.s.document.items[1], {4, 0}, {4, 3});
  expect_wall(f.s.document.items[2], {4, 3}, {0, 0});
  EXPECT_EQ(f.s.document.items[0].thick, 0.36);
  EXPECT_EQ(f.s.document.history.undo.size(), 3u);
  EXPECT_FALSE(f.s.project_view.step_start);
  EXPECT_FALSE(f.s.project_view.chain_start);
  EXPECT_FALSE(f.s.session.canvas_edit_running);
  EXPECT_FALSE(f.s.project_view.status_notice);
  f.click({6, 1});  // a new chain
  EXPECT_TRUE(f.s.session.canvas_edit_running);
  EXPECT_EQ(f.s.project_view.step_start, (Pt{6, 1}));
  EXPECT_EQ(f.s.project_view.chain_start, (Pt{6, 1}));
  EXPECT_EQ(f.s.document.items.size(), 3u);
}

TEST(PlanField, CircleAndWallRectangleEndAfterOneStep) {
  Field f;
  f.s.view.tool = app::EditorTool(Kind::circle);
  f.click({1, 1});
  f.click({2, 1});
  ASSERT_EQ(f.s.document.items.size(), 1u);
  EXPECT_EQ(f.s.document.items[0].kind, Kind::circle);
  EXPECT_EQ(f.s.document.items[0].a, (Pt{1, 1}));
  EXPECT_EQ(f.s.document.items[0].b, (Pt{2, 1}));
  EXPECT_FALSE(f.s.project_view.step_start);
  f.click({6, 5});
  EXPECT_EQ(f.s.project_view.step_start, (Pt{6, 5}));  // a new centre, no chain
  EXPECT_EQ(f.s.document.items.size(), 1u);

  Field r;
  r.s.view.tool = app::EditorTool::WallRectangle;
  r.click({0, 0});
  r.click({4, 3});
  ASSERT_EQ(r.s.document.items.size(), 4u);
  expect_wall(r.s.document.items[0], {0, 0}, {4, 0});
  expect_wall(r.s.document.items[1], {4, 0}, {4, 3});
  expect_wall(r.s.document.items[2], {4, 3}, {0, 3});
  expect_wall(r.s.document.items[3], {0, 3}, {0, 0});
  for (const app::Item& w : r.s.document.items) {
    EXPECT_EQ(w.thick, 0.36);
    EXPECT_EQ(w.height, 3.0);
  }
  EXPECT_EQ(r.s.document.history.undo.size(), 1u);
  EXPECT_FALSE(r.s.project_view.step_start);
}

TEST(PlanField, RefusalsLeaveTheStepAndThePlan) {
  Field f;
  f.s.document.items = fixtures::four_walls(1, 4);
  f.s.view.tool = app::EditorTool(Kind::door);
  f.click({2, 1.5});
  EXPECT_EQ(f.s.document.items.size(), 4u);
  ASSERT_TRUE(f.s.project_view.status_notice);
  EXPECT_EQ(f.s.project_view.status_notice->text, "Auf eine Wand zeigen.");
  EXPECT_EQ(f.s.project_view.status_notice->kind, 1);
  f.click({2, 0});
  ASSERT_EQ(f.s.document.items.size(), 5u);
  EXPECT_EQ(f.s.document.items[4].kind, Kind::door);
  EXPECT_EQ(f.s.document.items[4].host, 1u);
  EXPECT_FALSE(f.s.project_view.status_notice);

  // A second click that the edit path refuses keeps the first point; the next click starts from it.
  f.s.view.tool = app::EditorTool(0);
  f.click({1, 1});
  f.click({1, 1});
  EXPECT_EQ(f.s.document.items.size(), 5u);
  ASSERT_TRUE(f.s.project_view.status_notice);
  EXPECT_EQ(f.s.project_view.status_notice->kind, 1);
  EXPECT_EQ(f.s.project_view.step_start, (Pt{1, 1}));
  f.click({1, 2});
  ASSERT_EQ(f.s.document.items.size(), 6u);
  expect_wall(f.s.document.items[5], {1, 1}, {1, 2});
}

TEST(PlanField, CommitRefusedPlanWideKeepsTheFirstPoint) {
  Field f;
  fixtures::HouseFixture h = fixtures::house_of(1);  // clear height 2.5 m
  f.s.document.model = h.model;
  f.s.document.items = h.working;
  f.s.view.tool = app::EditorTool(0);
  f.click({2, 2});
  f.click({6, 2});  // 3.0 m high by default: taller than the storey
  EXPECT_EQ(f.s.document.items.size(), 4u);
  ASSERT_TRUE(f.s.project_view.status_notice);
  EXPECT_NE(f.s.project_view.status_notice->text.find("ragt über die lichte Höhe"), std::string::npos);
  EXPECT_EQ(f.s.project_view.step_start, (Pt{2, 2}));
  f.s.view.default_wall_height = 2.5;
  f.click({6, 2});
  ASSERT_EQ(f.s.document.items.size(), 5u);
  expect_wall(f.s.document.items[4], {2, 2}, {6, 2});
}

TEST(PlanField, TypedPointReplacesTheClick) {
  Field f;
  f.s.view.tool = app::EditorTool(0);
  f.click({1, 1});
  f.s.project_view.typed_length = "2,5";
  f.click({8, 1});  // the direction comes from the pointer, the length from the text
  ASSERT_EQ(f.s.document.items.size(), 1u);
  expect_wall(f.s.document.items[0], {1, 1}, {3.5, 1});
  EXPECT_TRUE(f.s.project_view.typed_length.empty());
  EXPECT_EQ(f.s.project_view.step_start, (Pt{3.5, 1}));
}

TEST(PlanField, ThreeDViewTakesNoDrawingInput) {
  Field f;
  f.s.view.tool = app::EditorTool(0);
  f.s.view.three_d_mode = true;
  f.click({1, 1});
  f.click({3, 1});
  EXPECT_FALSE(f.s.project_view.step_start);
  EXPECT_TRUE(f.s.document.items.empty());
  EXPECT_FALSE(f.s.view.last_field_rect.known);
}

TEST(PlanField, SelectionClickAndPanning) {
  Field f;
  f.s.document.items = fixtures::four_walls(1, 4);
  f.click({2, 0.05});
  EXPECT_EQ(f.s.project_view.selection.item, 1u);
  ASSERT_TRUE(f.s.project_view.selection.copy);
  EXPECT_EQ(*f.s.project_view.selection.copy, f.s.document.items[0]);
  f.s.project_view.plan_interaction.selected = {1, 2};
  f.click({2, 2});
  EXPECT_TRUE(f.s.project_view.selection.empty());
  EXPECT_TRUE(f.s.project_view.plan_interaction.selected.empty());
  EXPECT_FALSE(f.s.project_view.selection.copy);

  // The middle button pans with every tool, the primary button only with the panning tool.
  f.s.view.tool = app::EditorTool(0);
  Pt centre = f.s.view.view_centre;
  f.drag({2, 2}, {3, 2}, 2);
  EXPECT_NEAR(f.s.view.view_centre.x, centre.x - 1, 1e-6);
  centre = f.s.view.view_centre;
  f.s.view.tool = app::EditorTool(Kind::line);
  f.s.project_view.step_start.reset();
  f.drag({2, 2}, {3, 2}, 0);
  EXPECT_EQ(f.s.view.view_centre, centre);
  f.s.project_view.step_start.reset();
  f.s.view.tool = app::EditorTool::Pan;
  f.drag({2, 2}, {2, 3}, 0);
  EXPECT_NEAR(f.s.view.view_centre.y, centre.y - 1, 1e-6);
  EXPECT_EQ(f.s.document.items.size(), 4u);
}

TEST(PlanField, SecondaryClickEndsTheStepThenTheTool) {
  Field f;
  f.s.view.tool = app::EditorTool(0);
  f.click({1, 1});
  f.click({3, 1});
  ASSERT_EQ(f.s.project_view.step_start, (Pt{3, 1}));
  f.click({5, 5}, 1);
  EXPECT_FALSE(f.s.project_view.step_start);
  EXPECT_FALSE(f.s.project_view.chain_start);
  EXPECT_EQ(f.s.view.tool, 0);
  f.click({5, 5}, 1);
  EXPECT_EQ(f.s.view.tool, app::EditorTool::Select);
  EXPECT_EQ(f.s.document.items.size(), 1u);
}

TEST(PlanField, ElementDragAndDoubleClickWithTheSelectionTool) {
  Field f;
  f.s.document.items = fixtures::four_walls(1, 4);
  f.s.document.items.push_back(fixtures::wall(5, {6, 0}, {6, 3}));
  f.drag({6, 1.5}, {7, 1.5}, 0);
  EXPECT_FALSE(f.s.project_view.placement);
  EXPECT_EQ(f.s.document.items[4].a, (Pt{7, 0}));
  EXPECT_EQ(f.s.document.items[4].b, (Pt{7, 3}));
  EXPECT_EQ(f.s.document.history.undo.size(), 1u);

  // Two clicks in quick succession on a wall bring it into the detail panel.
  f.double_click({2, 0});
  EXPECT_TRUE(f.s.project_view.detail_focus.open);
  EXPECT_EQ(f.s.project_view.detail_focus.id, 1u);
}

// A straight stair is painted in the plan of its storey, and a double click on it opens its design.
TEST(PlanField, StairRunPaintedAndDoubleClickOpensItsDesign) {
  Field f;
  ASSERT_TRUE(app::load_example_house(f.s));
  f.s.view.three_d_mode = false;  // the example opens in 3D
  f.s.view.fit_pending = false;
  f.s.view.view_centre = {8, 5};
  f.frame();
  f.frame();
  const int without = ImGui::GetDrawData()->TotalVtxCount;
  f.s.document.model.house->stairs.push_back(
      stufen::Stair{0, {10.65, 7.10}, {10.65, 3.02}, 1.04, 18, 4, 0.04});
  f.frame();
  f.frame();
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, without) << "the run with its treads";
  ASSERT_FALSE(f.s.project_view.stair_design);

  f.double_click({10.65, 5.0});
  ASSERT_TRUE(f.s.project_view.stair_design);
  EXPECT_EQ(f.s.project_view.stair_design->reference.storey, 0u);
  EXPECT_TRUE(f.s.view.views.stair_design_view);
  EXPECT_FALSE(f.s.project_view.detail_focus.open) << "the stair takes the double click, not a wall below it";
}

// The field paints a thick wall's layer bands while the layer display is on; the core of a masonry
// wall has its own colour, which nothing else in the plan uses.
TEST(PlanField, WallLayerBandsFollowTheLayerDisplay) {
  Field f;
  f.s.document.items = {
      app::Item{.a = {2, 3}, .b = {8, 3}, .thick = 0.36, .height = 2.5, .id = 1, .kind = Kind::wall}};
  const auto core_vertices = [] {
    int n = 0;
    const ImDrawData* d = ImGui::GetDrawData();
    for (int l = 0; d && l < d->CmdListsCount; ++l)
      for (const ImDrawVert& v : d->CmdLists[l]->VtxBuffer) n += v.col == IM_COL32(199, 159, 136, 255);
    return n;
  };
  f.frame();
  f.frame();
  EXPECT_GT(core_vertices(), 0);
  f.s.view.show_wall_layers = false;
  f.frame();
  f.frame();
  EXPECT_EQ(core_vertices(), 0);
}

// The selection tool's window and gestures: walls 1 … 4 around a 4 m square, line 5 inside.
struct SelectField : Field {
  SelectField() {
    s.view.snap_enabled = false;
    s.document.items = fixtures::four_walls(1, 4);
    s.document.items.push_back(
        app::Item{.a = {1, 1}, .b = {2, 1}, .thick = 0.36, .height = 3, .id = 5, .kind = Kind::line});
    frame();
  }
  void button(int b, bool down) {
    ImGui::GetIO().MouseDown[b] = down;
    frame();
    ImGui::GetIO().MouseClickedTime[b] = -10;  // never a double click
  }
};

int vertices() {
  return ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0;
}

TEST(PlanFieldSelection, WindowDragThenASecondaryClickClearsItOnly) {
  SelectField f;
  f.drag({0.5, 0.5}, {3, 3}, 0);  // to the right around the line only
  EXPECT_EQ(f.s.project_view.plan_interaction.selected, (std::set<std::uint32_t>{5}));
  EXPECT_FALSE(f.s.project_view.plan_interaction.window);
  f.click({3, 3}, 1);
  EXPECT_TRUE(f.s.project_view.plan_interaction.selected.empty());
  EXPECT_EQ(f.s.view.tool, app::EditorTool::Select);
}

TEST(PlanFieldSelection, GesturesPaintTheirFeedback) {
  SelectField f;
  f.move({3, 3});
  const int plain = vertices();

  f.move({0.5, 0.5});  // a window held open to the left
  f.button(0, true);
  f.move({2, 2});
  f.move({-0.5, 3});
  ASSERT_TRUE(f.s.project_view.plan_interaction.window);
  EXPECT_GT(vertices(), plain);
  f.button(0, false);

  auswahl::select_plan_elements(f.s, app::WindowCalls{}, {5});
  auswahl::start_offset_input(f.s.project_view, true);
  for (double dy : {1.0, 0.0}) {  // a copy into free space, then no offset (refused)
    f.s.project_view.plan_interaction.offset.dy = dy;
    f.move({3, 3});
    EXPECT_GT(vertices(), plain);
  }
  EXPECT_EQ(f.s.document.items.size(), 5u);  // painting commits nothing
}

}  // namespace
}  // namespace ortval::studio
