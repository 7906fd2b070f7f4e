// Entering the stair step: a fresh design, the edited one kept, a refusal with its notice, a stale
// unchanged design replaced, the order text filled only when empty, and the stair command's storey.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

app::EditorState editor(std::size_t storeys) {
  auto f = fixtures::house_of(storeys, 0);
  app::EditorState s;
  s.document.model = std::move(f.model);
  s.document.items = std::move(f.working);
  return s;
}

TEST(StartStairDesign, KeptReplacedOrRefused) {
  app::EditorState s = editor(3);
  s.document.model.house->stairs = {stufen::Stair{0, {2, 5}, {5, 5}, 1.0, 16, 2, 0.05}};
  treppen::start_stair_design(s, app::WindowCalls{}, 2);  // the top storey: nothing, no notice
  EXPECT_FALSE(s.project_view.stair_design);
  treppen::start_stair_design(s, app::WindowCalls{}, 0);
  ASSERT_TRUE(s.project_view.stair_design);
  EXPECT_TRUE(s.view.views.stair_design_view);
  EXPECT_EQ(s.project_view.assistant_fields.stair_order, treppen::default_stair_order);
  // An edited design of storey 0 refuses storey 1 and stays.
  s.project_view.stair_design->current.width = 1.2;
  treppen::start_stair_design(s, app::WindowCalls{}, 1);
  EXPECT_EQ(s.project_view.stair_design->reference.storey, 0u);
  EXPECT_EQ(s.project_view.status_notice->text, "Zuerst den offenen Treppenentwurf prüfen.");
  // Started again on storey 0 after a wall of storey 1 moved: the edits stay.
  auto upper = s.document.model.house->levels[1].plan->items;
  upper[0].thick += 0.05;
  gebaeude::store_plan(s.document.model.house->levels[1], upper);
  treppen::start_stair_design(s, app::WindowCalls{}, 0);
  EXPECT_EQ(s.project_view.stair_design->current.width, 1.2);
  // An unchanged design whose storey changed is made anew.
  s.project_view.stair_design->current.width = 1.0;
  upper[0].thick += 0.05;
  gebaeude::store_plan(s.document.model.house->levels[1], upper);
  treppen::start_stair_design(s, app::WindowCalls{}, 0);
  EXPECT_TRUE(treppe::stair_context_unchanged(
      s.project_view.stair_design->reference, *s.document.model.house, s.document.items));
  // A typed order survives a restart.
  s.project_view.assistant_fields.stair_order = "Nur 17 Steigungen.";
  treppen::start_stair_design(s, app::WindowCalls{}, 1);
  EXPECT_EQ(s.project_view.stair_design->reference.storey, 1u);
  EXPECT_EQ(s.project_view.assistant_fields.stair_order, "Nur 17 Steigungen.");
}

TEST(StartStairDesign, AFloorPlanOrderRunningOrAwaitingReviewRefuses) {
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "running" : "awaiting review");
    app::EditorState s = editor(3);
    if (running)
      s.project_view.assistant_order.emplace();
    else
      s.project_view.open_proposal = app::PlanProposal{};
    treppen::start_stair_design(s, app::WindowCalls{}, 0);
    EXPECT_FALSE(s.project_view.stair_design);
    EXPECT_FALSE(s.view.views.stair_design_view);
    ASSERT_TRUE(s.project_view.status_notice);
    EXPECT_EQ(s.project_view.status_notice->text, "Zuerst den Planauftrag abschließen.");
    EXPECT_EQ(s.project_view.status_notice->kind, 1);
  }
}

TEST(OpenStairWindow, StoreyOfTheCommand) {
  app::EditorState one = editor(1);
  treppen::open_stair_window(one, app::WindowCalls{});
  EXPECT_EQ(one.project_view.status_notice->text, "Lege in 3D zuerst zwei Geschosse an.");
  EXPECT_FALSE(one.project_view.stair_design);
  app::EditorState s = editor(3);
  s.document.model.house->active = 2;  // the top storey: the one below it is designed
  treppen::open_stair_window(s, app::WindowCalls{});
  ASSERT_TRUE(s.project_view.stair_design);
  EXPECT_EQ(s.project_view.stair_design->reference.storey, 1u);
  // An edited design is reopened on its own storey whatever the active storey.
  s.project_view.stair_design->current.margin = 0.1;
  s.document.model.house->active = 0;
  treppen::open_stair_window(s, app::WindowCalls{});
  EXPECT_EQ(s.project_view.stair_design->reference.storey, 1u);
  EXPECT_EQ(s.project_view.stair_design->current.margin, 0.1);
}

TEST(LoadExampleStair, UnchangedBaselineWithTheStairOpen) {
  app::EditorState s;
  ASSERT_TRUE(treppen::load_example_stair(s, app::WindowCalls{}));
  ASSERT_TRUE(s.document.model.house);
  ASSERT_EQ(s.document.model.house->stairs.size(), 1u);
  EXPECT_EQ(s.document.model.house->stairs[0].rises, 18u);
  ASSERT_TRUE(s.document.model.section);
  EXPECT_EQ(s.document.model.section->b.y, 1.02);
  ASSERT_TRUE(s.project_view.stair_design);
  EXPECT_TRUE(treppe::stair_design_unchanged(*s.project_view.stair_design));
  EXPECT_FALSE(s.document.changed_mark);
}

}  // namespace
