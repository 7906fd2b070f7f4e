#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {

void reset_plan_interaction(app::EditorState& s) {
  s.plan_interaction = {};
}

void switch_editor_tool(app::EditorState& s, std::uint8_t tool) {
  reset_plan_interaction(s);
  s.storeys_edit_open = false;
  s.pending_storey_inputs.reset();
  s.canvas_edit_running = false;
  app::ViewFlags& v = s.views;
  v.services_view = v.plan_output_view = v.stair_design_view = v.section_view = false;
  s.detail_focus.section_orientation = 0;
  s.detail_focus.pending_text.reset();
  s.detail_focus.open = false;
  s.step_start.reset();
  s.chain_start.reset();
  s.typed_length.clear();
  s.placement.reset();
  s.tool = app::EditorTool(tool);
  if (tool != app::EditorTool::Select) {
    reset_plan_interaction(s);
    s.selection = {};
  }
  if (tool != app::EditorTool::Pan) s.three_d_mode = false;
}

void return_to_default_tool(app::EditorState& s) {
  if (!s.placement && !s.step_start && s.typed_length.empty()) {
    switch_editor_tool(s, app::EditorTool::Select);
    reset_plan_interaction(s);
    s.selection = {};
    return;
  }
  s.step_start.reset();
  s.chain_start.reset();
  s.placement.reset();
  s.typed_length.clear();
}

}  // namespace ortval::studio
