#pragma once
// Button rows drawn inside other dialogs: the existing-state question and actions. Each only draws and sets
// its host's flags; the host acts on them in the next frame.

namespace ortval::aufnahme {

// The question, "Abbrechen" clears `question`; `replace` tells whether "Bestand ersetzen" was clicked.
void stock_replace_question(bool& question, bool& replace);
// Without a recorded state "Bestand festhalten" raises `record`; with one "Bestand neu festlegen" raises
// `redefine`, and `save_all` tells whether "Alle Pläne und CSV sichern" was clicked.
void stock_actions(bool recorded, bool& record, bool& redefine, bool& save_all);

}  // namespace ortval::aufnahme
