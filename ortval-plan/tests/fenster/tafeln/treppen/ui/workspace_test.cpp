// The stair workspace panes headless on the example stair: the section's slab edge dragged onto the treads,
// the plan pane's end handle dragged on the 0.05 m grid, and a two-click redraw; then the adoption of the
// result as one step.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/inspector.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/workspace.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace {
using namespace ortval;
using treppen::PaneRect;

// The three panes lie side by side without overlapping, inside the 1200 × 660 window that frame()
// puts at the origin. Their coordinates are therefore screen coordinates, and the tests aim the
// pointer straight from them.
const PaneRect section_rect{{20, 20}, {780, 520}};
const PaneRect plan_rect{{800, 20}, {1180, 520}};
const PaneRect strip_rect{{20, 540}, {1180, 620}};

// One editor state is kept across frames, so what a drag changes in one frame is what the next one
// draws.
struct Workspace {
  plattform::testing::HeadlessWindow headless{ImVec2(1600, 900)};
  app::EditorState s;
  // ASSERT_TRUE cannot be used in a constructor, so a failed load is only recorded and the test
  // runs on.
  Workspace() { EXPECT_TRUE(treppen::load_example_stair(s, app::WindowCalls{})); }

  // Draws one whole frame with the given pointer. The panel window starts at x = 1200, where it
  // covers none of the panes.
  void frame(ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    headless.bare([&] {
      ImGui::SetNextWindowPos({0, 0});
      ImGui::SetNextWindowSize({1200, 660});
      ImGui::Begin("Treppe", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
      treppen::show_stair_editor(section_rect, *s.document.model.house, *s.project_view.stair_design);
      treppen::show_stair_plan_handles(
          plan_rect, s.document.model, s.document.items, *s.project_view.stair_design);
      treppen::stair_dimension_rows(strip_rect, *s.document.model.house, *s.project_view.stair_design);
      ImGui::End();
      ImGui::SetNextWindowPos({1200, 0});
      ImGui::SetNextWindowSize({360, 900});
      ImGui::Begin("Treppenpanel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
      treppen::check_stair_proposal(*s.document.model.house, *s.project_view.stair_design);
      ImGui::End();
    });
  }
  // Press at `from`, move to `to` over two frames, release.
  void drag(ImVec2 from, ImVec2 to) {
    // The first frame only hovers: ImGui finds the window under the pointer from the frame before,
    // so the press needs one already drawn.
    frame(from, false);
    frame(from, true);
    frame({(from.x + to.x) / 2, (from.y + to.y) / 2}, true);
    frame(to, true);
    frame(to, false);
  }
  void click(ImVec2 at) {
    frame(at, false);
    frame(at, true);
    frame(at, false);
  }
  // Fits the bounding box of the lowest storey's outline into the plan pane. The pointer meets a
  // handle only while the pane itself uses this same fit.
  treppen::PlanFit plan_fit() const {
    const auto& outline = s.document.model.house->levels[0].plate.outline;
    double x0 = outline[0].x, y0 = outline[0].y, x1 = x0, y1 = y0;
    for (const auto& p : outline)
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    return treppen::fit_plan_box(plan_rect, x0, y0, x1, y1);
  }
  // The toolkit floors the pointer to whole pixels: half a pixel more lands on the nearest one.
  ImVec2 on_plan(gebaeude::Pt p) const {
    const auto f = plan_fit();
    return {f.origin_x + float(p.x) * f.scale + 0.5f, f.origin_y + float(p.y) * f.scale + 0.5f};
  }
};

TEST(StairWorkspace, SlabEdgeSnapsToTheTreads) {
  Workspace w;
  // A reference into the design, so each check below sees what the preceding drag left.
  const stufen::Stair& st = w.s.project_view.stair_design->current;
  const gebaeude::House& house = *w.s.document.model.house;
  const double H = bezug::stair_storey_height(st, house);
  const float S = treppen::section_scale(section_rect, H, bezug::stair_run_length(st));
  const float gp = float(bezug::stair_going(st)) * S;
  // The run is centred in the pane, whose middle is x = 400; x0 is the end where the covered
  // treads start counting.
  const float x0 = (section_rect.min.x + section_rect.max.x) / 2 - float(bezug::stair_run_length(st)) * S / 2;
  // Lower floor line: half the storey height below the pane's middle at y = 270, plus 7 pixels.
  const float yL = S * float(H) / 2 + (section_rect.min.y + section_rect.max.y) / 2 + 7;
  const auto& upper = house.levels[1].plate;
  // Underside of the upper slab: up one storey from the floor line, then down by slab and finish.
  const float yS = yL - S * float(H) + float(upper.slab + upper.finish) * S;
  ASSERT_EQ(std::uint64_t(st.covered), 4u);
  // The grip is at four goings because four treads are covered; released at 6.4 goings, the edge
  // snaps back to 6.
  w.drag({x0 + gp * 4, yS}, {x0 + gp * 6.4f, yS});
  EXPECT_EQ(std::uint64_t(st.covered), 6u);
  // Left of the run the count stops at 0.
  w.drag({x0 + gp * 6, yS}, {x0 - 50, yS});
  EXPECT_EQ(std::uint64_t(st.covered), 0u);
  // Far past the other end it stops at two fewer than the rises, for example 14 of 16.
  w.drag({x0, yS}, {x0 + gp * 40, yS});
  EXPECT_EQ(std::uint64_t(st.covered), std::uint64_t(st.rises) - 2);
}

TEST(StairWorkspace, EndHandleRedrawAndAdoption) {
  Workspace w;
  stufen::Stair& st = w.s.project_view.stair_design->current;
  // A copy, since the drag overwrites st.end.
  const gebaeude::Pt end = st.end;  // the run points along −Y
  w.drag(w.on_plan(end), w.on_plan({end.x + 0.1, end.y - 0.52}));
  // The pointer also went 0.1 m sideways, yet the end stays on the run's line.
  EXPECT_EQ(st.end.x, end.x);
  // The pointer knows only whole pixels, so this precision comes from the grid.
  EXPECT_NEAR(st.end.y, 2.5, 1e-9);
  EXPECT_EQ(st.start.y, 7.10);

  w.s.project_view.stair_design->redraw = true;
  w.click(w.on_plan({10.0, 3.0}));
  ASSERT_TRUE(w.s.project_view.stair_design->redraw_step);
  w.click(w.on_plan({10.2, 3.3}));  // 0.3 m: refused, still waiting
  EXPECT_TRUE(w.s.project_view.stair_design->redraw);
  // The second point is 0.3 m across and 3.8 m along from the first; only the longer part counts,
  // giving an end at (10.0, 6.8).
  w.click(w.on_plan({10.3, 6.8}));
  EXPECT_FALSE(w.s.project_view.stair_design->redraw);
  EXPECT_NEAR(st.start.x, 10.0, 1e-9);
  EXPECT_NEAR(st.start.y, 3.0, 1e-9);
  EXPECT_NEAR(st.end.x, 10.0, 1e-9);
  EXPECT_NEAR(st.end.y, 6.8, 1e-9);

  // Back to the stored run, widened: adopted as one step.
  st = *w.s.project_view.stair_design->reference.stair;
  // st still refers to the design, so this edits what is adopted next.
  st.width = 1.1;
  ASSERT_EQ(treppen::adopt_stair_and_opening(w.s, app::WindowCalls{}), std::nullopt);
  EXPECT_EQ(w.s.document.model.house->stairs.at(0).width, 1.1);
  w.frame({0, 0}, false);  // the fresh design of the adopted stair paints
}

TEST(StairWorkspace, SidePanelStatesAndSectionOnTheRun) {
  Workspace w;
  treppe::StairDesign& d = *w.s.project_view.stair_design;
  // The frames up to the reset carry no expectations of their own; they exercise drawing the panel
  // in each state.
  w.frame({0, 0}, false);  // unchanged
  d.current.width = 1.2;
  d.proposed = d.current;
  d.proposed->rises = 17;
  d.question = "Geländer beidseitig?";
  w.frame({0, 0}, false);  // changed, with an open proposal
  d.remove = true;
  w.frame({0, 0}, false);  // removing: the inspector is disabled
  // Assigning through d drops the width, the proposal and the removal mark together.
  d = treppe::new_stair_design(*w.s.document.model.house, w.s.document.items, 0);

  const std::size_t steps = w.s.document.history.undo.size();
  treppen::place_section_on_run(w.s, app::WindowCalls{});
  ASSERT_TRUE(w.s.document.model.section);
  // The line keeps the run's x and begins 2 m beyond its start at y = 7.10.
  EXPECT_EQ(*w.s.document.model.section, (gebaeude::Axis{{10.65, 9.10}, {10.65, 1.02}}));
  EXPECT_TRUE(w.s.view.views.section_view);
  EXPECT_EQ(w.s.document.model.house->active, 0u);
  EXPECT_EQ(w.s.document.history.undo.size(), steps);  // the example's section already lies on the run
  w.s.document.model.section.reset();
  // The section was cleared outside the journal. Moving the baseline along makes the state without
  // a section the one that undo returns to.
  w.s.document.baseline_model = w.s.document.model;
  treppen::place_section_on_run(w.s, app::WindowCalls{});
  EXPECT_EQ(w.s.document.history.undo.size(), steps + 1);
  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(w.s, false)));
  EXPECT_FALSE(w.s.document.model.section);
}

}  // namespace
