// Tool switching and the Escape steps: what a switch ends, what it keeps.
#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::studio {
namespace {

// A state in the middle of everything a switch may end.
app::EditorState busy_state(std::uint8_t tool) {
  // Tests change parts of this state and then look for what is left, so a field set here matters
  // only if it differs from its default.
  app::EditorState s;
  s.document.items = fixtures::four_walls(1);
  s.view.tool = app::EditorTool(tool);
  s.project_view.step_start = s.project_view.chain_start = gebaeude::Pt{1, 1};
  s.project_view.typed_length = "2,5";
  s.project_view.placement = app::Placement{s.document.items, {0, 0}, 1, app::DragPart::Whole};
  s.project_view.selection.item = 2;
  s.project_view.selection.copy = s.document.items[1];
  s.project_view.plan_interaction.selected = {1, 3};
  s.project_view.plan_interaction.window = app::SelectionWindow{{0, 0}, {1, 1}, false};
  s.project_view.plan_interaction.offset.state = app::OffsetInput::State::open;
  s.view.views.section_view = s.view.views.plan_output_view = s.view.views.services_view =
      s.view.views.stair_design_view = true;
  s.project_view.detail_focus.open = true;
  // Later checked for being present, not for being empty: a switch has to take the text away, as
  // blanking it would still count as pending.
  s.project_view.detail_focus.pending_text = "Sockel";
  s.project_view.storeys_edit_open = true;
  s.view.three_d_mode = true;
  return s;
}

TEST(SwitchEditorTool, EndsEveryPendingStepAndKeepsWhatTheNewToolNeeds) {
  struct Case {
    std::uint8_t to;
    bool keeps_selection, keeps_3d;
  };
  // busy_state(0) starts each case on tool 0, so the third case picks the tool already in use, and
  // the pending steps must end there too. Select is the one case that keeps the selected item, Pan
  // the one that keeps 3D.
  for (Case c : {Case{app::EditorTool::Select, true, false},
                 Case{3, false, false},
                 Case{0, false, false},
                 Case{app::EditorTool::Pan, false, true},
                 Case{app::EditorTool::WallRectangle, false, false}}) {
    // The cast makes the trace print a number; a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(int(c.to));
    app::EditorState s = busy_state(0);
    switch_editor_tool(s, app::WindowCalls{}, c.to);
    EXPECT_EQ(s.view.tool, c.to);
    EXPECT_FALSE(s.project_view.step_start || s.project_view.chain_start || s.project_view.placement);
    EXPECT_TRUE(s.project_view.typed_length.empty());
    // Comparing with a default object covers the selected numbers, the window and the open offset
    // input at once. It holds for Select too: selection.item stays there, while
    // plan_interaction.selected is emptied.
    EXPECT_EQ(s.project_view.plan_interaction, app::PlanInteraction{});
    EXPECT_FALSE(s.view.views.section_view || s.view.views.plan_output_view || s.view.views.services_view ||
                 s.view.views.stair_design_view || s.project_view.detail_focus.open ||
                 s.project_view.detail_focus.pending_text || s.project_view.storeys_edit_open);
    EXPECT_EQ(bool(s.project_view.selection.item), c.keeps_selection);
    EXPECT_EQ(s.view.three_d_mode, c.keeps_3d);
  }
}

TEST(ReturnToDefaultTool, FirstEscapeEndsTheStepSecondReturnsToSelecting) {
  app::EditorState s;
  s.document.items = fixtures::four_walls(1);
  // The switch has to come before the step is filled in, since it ends pending steps and would
  // wipe the points and the text again.
  switch_editor_tool(s, app::WindowCalls{}, 0);
  s.project_view.step_start = s.project_view.chain_start = gebaeude::Pt{0, 0};
  s.project_view.typed_length = "3,25";
  s.project_view.selection.item = 1;
  return_to_default_tool(s, app::WindowCalls{});
  // A step was pending, so this call used itself up on ending it and tool 0 stays in hand.
  EXPECT_EQ(s.view.tool, 0);
  EXPECT_FALSE(s.project_view.step_start || s.project_view.chain_start);
  EXPECT_TRUE(s.project_view.typed_length.empty());

  // Selected numbers do not count as a pending step: with no points and no text left, the next
  // call goes straight to Select. It also clears selection.item, which a plain switch to Select
  // keeps.
  s.project_view.plan_interaction.selected = {2};
  return_to_default_tool(s, app::WindowCalls{});
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  EXPECT_FALSE(s.project_view.selection.item);
  EXPECT_TRUE(s.project_view.plan_interaction.selected.empty());

  // A typed input alone counts as a pending step.
  s.project_view.typed_length = "1";
  // Select is already the tool here, so the call has just the text to clear.
  return_to_default_tool(s, app::WindowCalls{});
  EXPECT_TRUE(s.project_view.typed_length.empty());
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
}

}  // namespace
}  // namespace ortval::studio
