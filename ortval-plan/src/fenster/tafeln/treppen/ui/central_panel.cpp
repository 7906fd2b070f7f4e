#include "ortval-plan/src/fenster/tafeln/treppen/ui/central_panel.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <imgui.h>

#include <algorithm>

namespace ortval::treppen {

StairPanels stair_panels(PaneRect panel, bool enlarged, bool plan_only) {
  constexpr float strip_height = 67, gap = 12;
  StairPanels p;
  p.strip = {{panel.min.x, std::max(panel.max.y - strip_height, panel.min.y)}, panel.max};
  const PaneRect area{panel.min, {panel.max.x, std::max(p.strip.min.y - gap, panel.min.y)}};
  const float width = area.max.x - area.min.x, height = area.max.y - area.min.y;
  if (enlarged || plan_only) {
    p.plan = area;
  } else {
    const float plan_width = std::min(std::max(0.355f * width, 270.0f), width);
    p.plan = {{area.max.x - plan_width, area.min.y}, area.max};
    p.editor = PaneRect{area.min, {std::max(p.plan.min.x - 11, area.min.x), area.max.y}};
    p.caption = height > 348;
  }
  if (!plan_only)
    p.toggle = PaneRect{{area.max.x - 111, area.max.y - 73}, {area.max.x - 111 + 97, area.max.y - 73 + 28}};
  return p;
}

void show_stair_central_panel(app::EditorState& s, PaneRect panel) {
  if (!s.project_view.stair_design || !s.document.model.house) return;
  treppe::StairDesign& d = *s.project_view.stair_design;
  bool& enlarged = *ImGui::GetStateStorage()->GetBoolRef(ImGui::GetID("treppe_vergroessert"), false);
  const StairPanels p = stair_panels(panel, enlarged, d.redraw);
  show_stair_plan_handles(p.plan, s.document.model, s.document.items, d);
  if (p.editor) treppen::show_stair_editor(*p.editor, *s.document.model.house, d);
  if (p.caption) {
    const char* caption = d.upper_view ? "Deckenöffnung" : "Laufrichtung";
    ImGui::GetWindowDrawList()->AddText(
        ImGui::GetFont(), 12, {p.plan.min.x + 13, p.plan.min.y + 46}, look::col32(look::muted), caption);
  }
  treppen::stair_dimension_rows(p.strip, *s.document.model.house, d);
  if (p.toggle) {
    const ImVec2 keep = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(p.toggle->min);
    ImFont* semi = plattform::gui::fonts().semi;
    if (semi) ImGui::PushFont(semi);
    if (look::button(enlarged ? "Verkleinern###vergroessern" : "Vergrößern###vergroessern", {97, 28}))
      enlarged = !enlarged;
    if (semi) ImGui::PopFont();
    ImGui::SetCursorScreenPos(keep);
  }
}

}  // namespace ortval::treppen