/*
 * Draws two rows of buttons for a host dialog and reports clicks through the host's flags, keeping
 * no state between frames.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/button_rows.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::aufnahme {

namespace {

namespace pieces = stuecke;

bool choice(float width, std::string_view label, bool highlighted = false) {
  return look::semi_choice_button(width, label, highlighted).clicked;
}

}  // namespace

// `replace` is overwritten on every call, so it is true just for the frame of the click, while
// `question` keeps its value unless the user cancels.
void stock_replace_question(bool& question, bool& replace) {
  pieces::coloured_text("Bisherigen Bestand durch den aktuellen Entwurf ersetzen?", 14, pieces::kWarning);
  if (choice(120, "Abbrechen")) question = false;
  pieces::same_line();
  replace = choice(185, "Bestand ersetzen");
}

// `record` and `redefine` are raised here but not lowered, so they stay set until the host clears
// them.
void stock_actions(bool recorded, bool& record, bool& redefine, bool& save_all) {
  if (!recorded) {
    if (choice(210, "Bestand festhalten", true)) record = true;
    save_all = false;
    return;
  }
  if (choice(210, "Bestand neu festlegen")) redefine = true;
  pieces::same_line();
  save_all = choice(244, "Alle Pläne und CSV sichern");
  pieces::secondary_label("Drei SVG-Pläne je Geschoss");
}

}  // namespace ortval::aufnahme
