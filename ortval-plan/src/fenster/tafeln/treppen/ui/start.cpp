#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::treppen {

void start_stair_design(app::EditorState& s, const app::WindowCalls& calls, std::size_t storey) {
  // A floor-plan order of the assistant blocks the step while it runs as well as while its result waits.
  if (s.project_view.open_proposal || s.project_view.assistant_order) {
    app::show_status_notice(s, "Zuerst den Planauftrag abschließen.", 1);
    return;
  }
  if (!s.document.model.house || !(storey + 1 < s.document.model.house->levels.size())) return;
  const gebaeude::House& house = *s.document.model.house;
  bool fresh = !s.project_view.stair_design;
  if (s.project_view.stair_design) {
    const treppe::StairDesign& d = *s.project_view.stair_design;
    const bool unchanged = treppe::stair_design_unchanged(d);
    if (d.reference.storey != storey) {
      if (!unchanged) {
        app::show_status_notice(s, "Zuerst den offenen Treppenentwurf prüfen.", 1);
        studio::switch_editor_tool(s, calls, app::EditorTool::Select);
        s.view.views.stair_design_view = true;
        return;
      }
      fresh = true;
    } else {
      fresh = unchanged && !treppe::stair_context_unchanged(d.reference, house, s.document.items);
    }
  }
  if (fresh) s.project_view.stair_design = treppe::new_stair_design(house, s.document.items, storey);
  // The default tool ends every other tool's step, pick and preview; the stair view then takes the plan.
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.view.views.stair_design_view = true;
  if (s.project_view.assistant_fields.stair_order.empty())
    s.project_view.assistant_fields.stair_order = default_stair_order;
}

void open_stair_window(app::EditorState& s, const app::WindowCalls& calls) {
  if (!s.document.model.house || s.document.model.house->levels.size() < 2) {
    app::show_status_notice(s, "Lege in 3D zuerst zwei Geschosse an.", 0);
    return;
  }
  const gebaeude::House& house = *s.document.model.house;
  if (s.project_view.stair_design) {
    // Still as opened: the stored stair, or the first run a new design lays into the plate.
    const treppe::StairDesign& d = *s.project_view.stair_design;
    const bool as_opened =
        !d.remove && d.reference.storey + 1 < house.levels.size() &&
        (d.reference.stair
             ? d.current == *d.reference.stair
             : d.current == treppe::new_stair_design(house, s.document.items, d.reference.storey).current);
    if (!as_opened) {
      start_stair_design(s, calls, d.reference.storey);
      return;
    }
  }
  start_stair_design(s, calls, std::min<std::size_t>(house.active, house.levels.size() - 2));
}

grundlage::Result<void> load_example_stair(app::EditorState& s, const app::WindowCalls& calls) {
  if (auto ok = app::load_example_house(s); !ok) return ok;
  // The section line runs along the flight, 2 m beyond both ends.
  s.document.model.section = gebaeude::Axis{{10.65, 9.10}, {10.65, 1.02}};
  if (auto ok = app::add_example_stair(s); !ok) return ok;
  start_stair_design(s, calls, 0);
  return {};
}

}  // namespace ortval::treppen