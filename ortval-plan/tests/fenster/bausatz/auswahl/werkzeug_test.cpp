// Tool switching and the Escape steps: what a switch ends, what it keeps.
#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::studio {
namespace {

// A state in the middle of everything a switch may end.
app::EditorState busy_state(std::uint8_t tool) {
  app::EditorState s;
  s.items = fixtures::four_walls(1);
  s.tool = app::EditorTool(tool);
  s.step_start = s.chain_start = gebaeude::Pt{1, 1};
  s.typed_length = "2,5";
  s.placement = app::Placement{s.items, {0, 0}, 1, app::DragPart::Whole};
  s.selection.item = 2;
  s.selection.copy = s.items[1];
  s.plan_interaction.selected = {1, 3};
  s.plan_interaction.window = app::SelectionWindow{{0, 0}, {1, 1}, false};
  s.plan_interaction.offset.state = app::OffsetInput::State::open;
  s.views.section_view = s.views.plan_output_view = s.views.services_view = s.views.stair_design_view = true;
  s.detail_focus.open = true;
  s.detail_focus.pending_text = "Sockel";
  s.storeys_edit_open = true;
  s.three_d_mode = true;
  return s;
}

TEST(SwitchEditorTool, EndsEveryPendingStepAndKeepsWhatTheNewToolNeeds) {
  struct Case {
    std::uint8_t to;
    bool keeps_selection, keeps_3d;
  };
  for (Case c : {Case{app::EditorTool::Select, true, false},
                 Case{3, false, false},
                 Case{0, false, false},
                 Case{app::EditorTool::Pan, false, true},
                 Case{app::EditorTool::WallRectangle, false, false}}) {
    SCOPED_TRACE(int(c.to));
    app::EditorState s = busy_state(0);
    switch_editor_tool(s, c.to);
    EXPECT_EQ(s.tool, c.to);
    EXPECT_FALSE(s.step_start || s.chain_start || s.placement);
    EXPECT_TRUE(s.typed_length.empty());
    EXPECT_EQ(s.plan_interaction, app::PlanInteraction{});
    EXPECT_FALSE(s.views.section_view || s.views.plan_output_view || s.views.services_view ||
                 s.views.stair_design_view || s.detail_focus.open || s.detail_focus.pending_text ||
                 s.storeys_edit_open);
    EXPECT_EQ(bool(s.selection.item), c.keeps_selection);
    EXPECT_EQ(s.three_d_mode, c.keeps_3d);
  }
}

TEST(ReturnToDefaultTool, FirstEscapeEndsTheStepSecondReturnsToSelecting) {
  app::EditorState s;
  s.items = fixtures::four_walls(1);
  switch_editor_tool(s, 0);
  s.step_start = s.chain_start = gebaeude::Pt{0, 0};
  s.typed_length = "3,25";
  s.selection.item = 1;
  return_to_default_tool(s);
  EXPECT_EQ(s.tool, 0);
  EXPECT_FALSE(s.step_start || s.chain_start);
  EXPECT_TRUE(s.typed_length.empty());

  s.plan_interaction.selected = {2};
  return_to_default_tool(s);
  EXPECT_EQ(s.tool, app::EditorTool::Select);
  EXPECT_FALSE(s.selection.item);
  EXPECT_TRUE(s.plan_interaction.selected.empty());

  // A typed input alone counts as a pending step.
  s.typed_length = "1";
  return_to_default_tool(s);
  EXPECT_TRUE(s.typed_length.empty());
  EXPECT_EQ(s.tool, app::EditorTool::Select);
}

}  // namespace
}  // namespace ortval::studio
