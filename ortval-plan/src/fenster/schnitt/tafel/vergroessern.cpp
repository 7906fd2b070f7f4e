/*
 * One button flips the section panel between its normal and its enlarged state; leaving the
 * enlarged state also clears line_drag, pending and the panel's own line.
 */
#include "ortval-plan/src/fenster/schnitt/tafel/vergroessern.hpp"

#include "ortval-plan/src/fenster/studio/look/tool_button.hpp"

namespace ortval::schnitt {

void toggle_enlarged_line_editor(SectionPanelState& panel, schnitt_ui::SectionViewState& view) {
  if (!panel.enlarged) {
    panel.enlarged = true;
    return;
  }
  panel.enlarged = false;
  // Cleared only on the way back; enlarging keeps all three.
  view.line_drag.reset();
  view.pending.reset();
  panel.line.reset();
}

bool enlarge_toggle_button(SectionPanelState& panel, schnitt_ui::SectionViewState& view) {
  const bool clicked =
      studio::tool_button(98, 30, "fit", panel.enlarged ? "Zurück" : "Größer", panel.enlarged, false).clicked;
  if (clicked) toggle_enlarged_line_editor(panel, view);
  return clicked;
}

}  // namespace ortval::schnitt
