// One primary click of each drawing tool at a plan point: first points, completed elements, chains,
// refusals that change nothing, and the same clicks through the plan field giving the same items.
#include "ortval-plan/src/zustand/app/klick/click.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/studio/feld/ansicht.hpp"
#include "ortval-plan/src/fenster/studio/feld/feld.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::kontrolle {
namespace {

using gebaeude::Kind;
using gebaeude::Pt;

struct ToolCase {
  std::uint8_t tool;
  bool two_point;
  std::size_t added;  // items after the completing click
  Kind kind;
};

TEST(PlanClick, EachToolsFirstAndSecondClick) {
  const ToolCase cases[] = {
      {0, true, 1, Kind::wall},
      {1, true, 1, Kind::line},
      {2, true, 1, Kind::circle},
      {3, false, 1, Kind::door},
      {4, false, 1, Kind::window},
      {5, true, 1, Kind::dim},
      {6, false, 1, Kind::light},
      {7, false, 1, Kind::air},
      {app::EditorTool::WallRectangle, true, 4, Kind::wall},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(int(c.tool));
    app::EditorState s;
    s.document.items = fixtures::four_walls(1, 10);
    s.view.tool = app::EditorTool(c.tool);
    s.project_view.typed_length = "2";
    // Openings go onto the bottom wall; the others start inside the square.
    const Pt first = c.tool == 3 || c.tool == 4 ? Pt{5, 0} : Pt{2, 2};
    apply_plan_click(s, first.x, first.y);
    EXPECT_TRUE(s.project_view.typed_length.empty());
    if (c.two_point) {
      EXPECT_EQ(s.document.items.size(), 4u);
      EXPECT_EQ(s.project_view.step_start, first);
      EXPECT_EQ(s.project_view.chain_start, first);
      EXPECT_TRUE(s.session.canvas_edit_running);
      apply_plan_click(s, 6, 5);
    }
    ASSERT_EQ(s.document.items.size(), 4 + c.added);
    EXPECT_EQ(s.document.items.back().kind, c.kind);
    EXPECT_EQ(s.document.history.undo.size(), 1u);
    EXPECT_FALSE(s.project_view.status_notice);
    const bool chain = c.tool == 0 || c.tool == 1;
    EXPECT_EQ(s.project_view.step_start.has_value(), chain);
    EXPECT_EQ(s.project_view.chain_start.has_value(), chain);
  }
}

TEST(PlanClick, LineChainDrawsOnAndClosesOnItsFirstPoint) {
  app::EditorState s;
  s.view.tool = app::EditorTool(1);
  apply_plan_click(s, 9.0, 0.4);
  apply_plan_click(s, 10.5, 0.4);
  ASSERT_EQ(s.document.items.size(), 1u);
  EXPECT_DOUBLE_EQ(std::hypot(s.document.items[0].b.x - s.document.items[0].a.x,
                              s.document.items[0].b.y - s.document.items[0].a.y),
                   1.5);
  EXPECT_EQ(s.project_view.step_start, (Pt{10.5, 0.4}));
  EXPECT_EQ(s.project_view.chain_start, (Pt{9.0, 0.4}));
  apply_plan_click(s, 9.00005, 0.4);  // within 0.1 mm of the first point
  ASSERT_EQ(s.document.items.size(), 2u);
  EXPECT_EQ(s.document.items[1].a, (Pt{10.5, 0.4}));
  EXPECT_FALSE(s.project_view.step_start);
  EXPECT_FALSE(s.project_view.chain_start);
  EXPECT_FALSE(s.session.canvas_edit_running);
}

TEST(PlanClick, RefusalsAndOpenOrdersChangeNothing) {
  // A rejected second click keeps the first point pending; a third click completes the element.
  app::EditorState s;
  s.view.tool = app::EditorTool(0);
  apply_plan_click(s, 1, 1);
  apply_plan_click(s, 1, 1);
  EXPECT_TRUE(s.document.items.empty());
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->kind, 1);
  EXPECT_EQ(s.project_view.step_start, (Pt{1, 1}));
  apply_plan_click(s, 1, 3);
  EXPECT_EQ(s.document.items.size(), 1u);
  EXPECT_FALSE(s.project_view.status_notice);

  // A door beside every wall is refused with the tool's own words.
  app::EditorState d;
  d.document.items = fixtures::four_walls(1, 4);
  d.view.tool = app::EditorTool(3);
  apply_plan_click(d, 2, 1.5);
  EXPECT_EQ(d.document.items.size(), 4u);
  ASSERT_TRUE(d.project_view.status_notice);
  EXPECT_EQ(d.project_view.status_notice->text, "Auf eine Wand zeigen.");

  // While an assistant order or a proposal is open a click does nothing, not even clear the typed length.
  for (int open = 0; open < 2; ++open) {
    app::EditorState o;
    o.view.tool = app::EditorTool(6);
    o.project_view.typed_length = "1,5";
    if (open == 0)
      o.project_view.assistant_order.emplace();
    else
      o.project_view.open_proposal.emplace();
    apply_plan_click(o, 1, 1);
    EXPECT_TRUE(o.document.items.empty());
    EXPECT_EQ(o.project_view.typed_length, "1,5");
    EXPECT_FALSE(o.project_view.status_notice);
    EXPECT_FALSE(o.project_view.step_start);
  }
}

// The plan field in a 1200 × 800 window, 64 points per metre around (5, 3), on a 0.25 m grid, so that
// the clicked grid points are exact model points.
struct Field {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 800)};
  app::EditorState s;
  std::optional<std::shared_ptr<raumansicht::SceneWindow>> pane;  // the shell's slot
  studio::Plan3dPanel panel;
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
      studio::show_floor_plan_canvas(s, app::WindowCalls{}, pane, panel);
      ImGui::End();
      ImGui::PopStyleVar();
    });
  }
  void click(Pt m) {
    plan::ScreenPt p = studio::model_to_screen(s.view, s.view.last_field_rect.rect, m);
    ImGui::GetIO().MousePos = ImVec2(p.x, p.y);
    frame();
    ImGui::GetIO().MouseDown[0] = true;
    frame();
    ImGui::GetIO().MouseDown[0] = false;
    frame();
    ImGui::GetIO().MouseClickedTime[0] = -10;
  }
};

TEST(PlanClick, FieldClicksAndDirectClicksGiveEqualItems) {
  struct Step {
    std::uint8_t tool;
    Pt p;
  };
  const Step steps[] = {{0, {0, 0}},
                        {0, {6, 0}},
                        {0, {6, 4}},
                        {0, {0, 4}},
                        {0, {0, 0}},
                        {3, {3, 0}},
                        {4, {6, 2}},
                        {6, {2, 2}},
                        {7, {4, 2}},
                        {2, {1, 1}},
                        {2, {1.5, 1}},
                        {5, {0, 5}},
                        {5, {6, 5}},
                        {1, {8, 0}},
                        {1, {9, 1}},
                        {app::EditorTool::WallRectangle, {8, 2}},
                        {app::EditorTool::WallRectangle, {9, 4}}};
  Field f;
  app::EditorState d;
  for (const Step& st : steps) {
    if (f.s.view.tool != st.tool) studio::switch_editor_tool(f.s, app::WindowCalls{}, st.tool);
    if (d.view.tool != st.tool) studio::switch_editor_tool(d, app::WindowCalls{}, st.tool);
    f.click(st.p);
    apply_plan_click(d, st.p.x, st.p.y);
    ASSERT_EQ(f.s.document.items, d.document.items);
    ASSERT_EQ(f.s.project_view.step_start, d.project_view.step_start);
  }
  EXPECT_EQ(d.document.items.size(), 15u);
}

}  // namespace
}  // namespace ortval::kontrolle
