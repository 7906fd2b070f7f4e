// The stair workspace's central panel: its split at the widths and heights where it changes, the toggle
// that gives the plan pane the whole area, and "Schnitt am Lauf" opening the section workspace's view.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/central_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/inspector.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/modell/treppe/inspect.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using treppen::PaneRect;

TEST(StairCentralPanel, SplitAtItsLimits) {
  struct Case {
    float width, height;
    float plan_min_x, editor_max_x;
    bool caption;
  };
  // The drawing area is the panel less the 67-point strip and a 12-point gap.
  for (const Case& c : {Case{1000, 600, 645, 634, true},
                        Case{600, 600, 330, 319, true},
                        Case{1000, 348 + 79, 645, 634, false},
                        Case{1000, 349 + 79, 645, 634, true}}) {
    const auto p = treppen::stair_panels({{0, 0}, {c.width, c.height}}, false, false);
    ASSERT_TRUE(p.editor);
    EXPECT_FLOAT_EQ(p.plan.min.x, c.plan_min_x) << c.width;
    EXPECT_FLOAT_EQ(p.editor->max.x, c.editor_max_x) << c.width;
    EXPECT_FLOAT_EQ(p.editor->min.x, 0);
    EXPECT_FLOAT_EQ(p.plan.max.y, c.height - 79);
    EXPECT_FLOAT_EQ(p.strip.min.y, c.height - 67);
    EXPECT_EQ(p.caption, c.caption) << c.height;
    ASSERT_TRUE(p.toggle);
    EXPECT_FLOAT_EQ(p.toggle->min.x, c.width - 111);
    EXPECT_FLOAT_EQ(p.toggle->max.y, c.height - 79 - 73 + 28);
  }
  const auto enlarged = treppen::stair_panels({{0, 0}, {1000, 600}}, true, false);
  EXPECT_FALSE(enlarged.editor);
  EXPECT_FLOAT_EQ(enlarged.plan.min.x, 0);
  EXPECT_TRUE(enlarged.toggle);
  const auto redraw = treppen::stair_panels({{0, 0}, {1000, 600}}, false, true);
  EXPECT_FALSE(redraw.editor);
  EXPECT_FALSE(redraw.toggle);
}

struct Panel {
  plattform::testing::HeadlessWindow headless{ImVec2(1300, 800),
                                              "Treppe",
                                              ImVec2(1300, 800),
                                              ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove};
  app::EditorState s;
  const PaneRect rect{{10, 10}, {1210, 710}};
  Panel() { EXPECT_TRUE(treppen::load_example_stair(s, app::WindowCalls{})); }
  bool frame(ImVec2 mouse, bool down) {
    headless.pointer(mouse, down);
    return headless.frame([&] {
      treppen::show_stair_central_panel(s, rect);
      return ImGui::GetStateStorage()->GetBool(ImGui::GetID("treppe_vergroessert"));
    });
  }
  bool click(ImVec2 at) {
    frame(at, false);
    frame(at, true);
    return frame(at, false);
  }
};

TEST(StairCentralPanel, ToggleEnlargesThePlanPane) {
  Panel p;
  EXPECT_FALSE(p.frame({0, 0}, false));
  const auto split = treppen::stair_panels(p.rect, false, false);
  const ImVec2 button{split.toggle->min.x + 40, split.toggle->min.y + 14};
  EXPECT_TRUE(p.click(button));
  EXPECT_FALSE(p.click(button)) << "a second click shrinks it again";
  EXPECT_TRUE(treppe::stair_design_unchanged(*p.s.project_view.stair_design)) << "the toggle edits nothing";
  // While the run is redrawn the plan pane takes the area and no toggle is offered.
  p.s.project_view.stair_design->redraw = true;
  p.click(button);
  EXPECT_FALSE(p.frame({0, 0}, false));
}

TEST(StairSectionRequest, OpensTheSectionViewOrWaitsForThePlanOrder) {
  app::EditorState s;
  ASSERT_TRUE(treppen::load_example_stair(s, app::WindowCalls{}));
  schnitt_ui::SectionViewState view;
  s.document.model.section.reset();
  s.document.baseline_model = s.document.model;
  s.project_view.open_proposal = app::PlanProposal{};
  treppen::place_section_on_run(s, app::WindowCalls{}, view);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Zuerst den Grundrissauftrag abschließen.");
  EXPECT_FALSE(s.view.views.section_view);
  EXPECT_FALSE(s.document.model.section) << "nothing placed while the proposal is open";
  treppen::place_section_on_run(s, app::WindowCalls{});
  EXPECT_FALSE(s.document.model.section) << "the frame's own form waits too";

  s.project_view.open_proposal.reset();
  s.project_view.status_notice.reset();
  const std::size_t steps = s.document.history.undo.size();
  view.zoom = 3;
  treppen::place_section_on_run(s, app::WindowCalls{}, view);
  EXPECT_TRUE(s.view.views.section_view);
  ASSERT_TRUE(s.document.model.section);
  EXPECT_EQ(*s.document.model.section, treppe::section_along_run(s.document.model.house->stairs.at(0)));
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  EXPECT_EQ(view.zoom, 1) << "the placed line resets the view";
}

}  // namespace
