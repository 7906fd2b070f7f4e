/*
 * Switches the section line editor between small and enlarged; the button's label is chosen before
 * the click is handled, so it changes one frame later.
 */
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/tafel/vergroessern.hpp"

#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"

namespace ortval::detail {

void toggle_enlarged_line_editor(schnitt_ui::SectionViewState& view) {
  view.enlarged = !view.enlarged;
  // Enlarging keeps a drag and a pending line.
  if (view.enlarged) return;
  view.line_drag.reset();
  view.pending.reset();
}

bool enlarge_toggle_button(schnitt_ui::SectionViewState& view) {
  const bool clicked =
      look::tool_button(98, 30, "fit", view.enlarged ? "Zurück" : "Größer", view.enlarged, false).clicked;
  if (clicked) toggle_enlarged_line_editor(view);
  return clicked;
}

}  // namespace ortval::detail
