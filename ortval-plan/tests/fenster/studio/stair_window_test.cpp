// The stair window in the editor frame, headless on the sample house: opened with G, the run's end dragged
// in the plan pane, the figures following, the design adopted as one step that Ctrl+Z and Ctrl+Y take back
// and forth, and a stair whose free height fails refused with nothing changed.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/central_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/window.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/workspace.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/treppe/texts.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {
namespace {

struct Editor {
  plattform::testing::HeadlessWindow headless{ImVec2(1440, 900)};
  // The shell's record parts the frames draw and change.
  ShellState window;
  ProjectWindows project;
  ShellParts shell{&window, &project};
  std::unique_ptr<app::EditorState> state = new_editor_state(headless.context());
  void frame() {
    headless.bare([&] { run_editor_frame(*state, shell, app::WindowCalls{}); });
  }
  void key(int k, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[k] = true;
    frame();
    io.KeysDown[k] = false;
    io.KeyCtrl = false;
    frame();
  }
  // Where a plan point of the shown storey lies in the stair window's plan pane (half a pixel in, as the
  // toolkit floors the pointer).
  ImVec2 on_plan(gebaeude::Pt p) const {
    ImGuiWindow* w = ImGui::FindWindowByName("##grundriss");
    const treppen::PaneRect pane =
        treppen::stair_panels(treppen::stair_central_rect(w->Pos, w->Size), false, false).plan;
    const auto& outline = state->document.model.house->levels[0].plate.outline;
    double x0 = outline[0].x, y0 = outline[0].y, x1 = x0, y1 = y0;
    for (const auto& q : outline)
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    const auto f = treppen::fit_plan_box(pane, x0, y0, x1, y1);
    return {f.origin_x + float(p.x) * f.scale + 0.5f, f.origin_y + float(p.y) * f.scale + 0.5f};
  }
  void drag(ImVec2 from, ImVec2 to) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = from;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MousePos = {(from.x + to.x) / 2, (from.y + to.y) / 2};
    frame();
    io.MousePos = to;
    frame();
    io.MouseDown[0] = false;
    frame();
  }
};

TEST(StairWindow, DesignDragAdoptUndoRedoOnTheSampleHouse) {
  Editor e;
  app::EditorState& s = *e.state;
  e.frame();
  request_project_open(s, e.shell, app::OpenSource{app::OpenSource::Kind::sample_house, {}});
  e.frame();
  ASSERT_TRUE(s.document.model.house);
  ASSERT_TRUE(app::set_active_storey(s, e.shell.window_calls(), 0));
  e.frame();
  ASSERT_EQ(s.document.model.house->active, 0u);
  const stufen::Stair stored = s.document.model.house->stairs.at(0);  // (8.76, 3.1) → (8.76, 6.83)

  e.key('G');
  ASSERT_TRUE(s.view.views.stair_design_view);
  ASSERT_TRUE(s.project_view.stair_design);
  EXPECT_EQ(s.project_view.stair_design->current, stored);
  e.frame();

  e.drag(e.on_plan(stored.end), e.on_plan({stored.end.x, 6.55}));
  const stufen::Stair& cur = s.project_view.stair_design->current;
  EXPECT_EQ(cur.start, stored.start);
  // The plan pane shows about 17 pixels per metre, so the pointer lands within a grid step of its aim; the
  // end stays on the axis and on the 5 cm grid.
  EXPECT_EQ(cur.end.x, stored.end.x);
  EXPECT_NEAR(cur.end.y, 6.55, 0.051);
  EXPECT_NEAR(cur.end.y * 20, std::round(cur.end.y * 20), 1e-9);
  const auto figures = treppe::stair_strip_figures(*s.document.model.house, *s.project_view.stair_design);
  EXPECT_EQ(figures[0].value,
            treppe::format_stair_millimetres(bezug::stair_riser_height(cur, *s.document.model.house)));
  EXPECT_EQ(figures[1].value, treppe::format_stair_millimetres((cur.end.y - 3.1) / 15));

  // Free height below zero: refused, nothing changes.
  const stufen::Stair dragged = cur;
  s.project_view.stair_design->current.rises = 48;
  s.project_view.stair_design->current.covered = 46;
  const std::size_t steps = s.document.history.undo.size();
  EXPECT_EQ(treppen::adopt_stair_and_opening(s, app::WindowCalls{}),
            "Die Decke schneidet die Stufen. Öffnung verlängern.");
  EXPECT_EQ(s.document.model.house->stairs.at(0), stored);
  EXPECT_EQ(s.document.history.undo.size(), steps);

  s.project_view.stair_design->current = dragged;
  ASSERT_EQ(treppen::adopt_stair_and_opening(s, app::WindowCalls{}), std::nullopt);
  EXPECT_EQ(s.document.model.house->stairs.at(0), dragged);
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  e.frame();  // the fresh design of the adopted stair is shown
  EXPECT_TRUE(s.view.views.stair_design_view);

  e.key('Z', true);
  EXPECT_EQ(s.document.model.house->stairs.at(0), stored);
  EXPECT_EQ(s.document.model.house->stair_log.size(), 0u);
  e.key('Y', true);
  EXPECT_EQ(s.document.model.house->stairs.at(0), dragged);
  EXPECT_EQ(s.document.model.house->stair_log.size(), 1u);
  e.frame();
}

}  // namespace
}  // namespace ortval::studio
