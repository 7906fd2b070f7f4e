/*
 * Switches the editor's tool and clears the input that belongs to the old one.
 * return_to_default_tool either drops the pending step and keeps the tool or, with nothing
 * pending, goes through switch_editor_tool to select.
 */
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
void reset_plan_interaction(app::ProjectView& s) {
  s.plan_interaction = {};
}

// There is no shortcut for the tool already active: choosing it again ends pending steps too.
void switch_editor_tool(app::EditorState& s, const app::WindowCalls& calls, std::uint8_t tool) {
  reset_plan_interaction(s.project_view);
  s.project_view.storeys_edit_open = false;
  s.project_view.pending_storey_inputs.reset();
  s.session.canvas_edit_running = false;
  app::ViewFlags& v = s.view.views;
  v.services_view = v.plan_output_view = v.stair_design_view = v.section_view = false;
  calls.end_section_picking();
  s.project_view.detail_focus.section_orientation = 0;
  s.project_view.detail_focus.pending_text.reset();
  s.project_view.detail_focus.open = false;
  s.project_view.step_start.reset();
  s.project_view.chain_start.reset();
  s.project_view.typed_length.clear();
  s.project_view.placement.reset();
  s.view.tool = app::EditorTool(tool);
  if (tool != app::EditorTool::Select) {
    reset_plan_interaction(s.project_view);
    s.project_view.selection = {};
  }
  if (tool != app::EditorTool::Pan) s.view.three_d_mode = false;
}

void return_to_default_tool(app::EditorState& s, const app::WindowCalls& calls) {
  if (!s.project_view.placement && !s.project_view.step_start && s.project_view.typed_length.empty()) {
    switch_editor_tool(s, calls, app::EditorTool::Select);
    reset_plan_interaction(s.project_view);
    // Switching to select keeps the single selection, so it has to be cleared here.
    s.project_view.selection = {};
    return;
  }
  // The tool stays active. After this the three fields tested above are empty, so the next call
  // reaches the switch.
  s.project_view.step_start.reset();
  s.project_view.chain_start.reset();
  s.project_view.placement.reset();
  s.project_view.typed_length.clear();
}

}  // namespace ortval::studio
