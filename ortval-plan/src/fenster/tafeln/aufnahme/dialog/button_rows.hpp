#pragma once
// Button rows drawn inside other dialogs: the existing-state question and actions and the discard row of
// the opening correction. Each only draws and sets its host's flags; the host acts on them in the next frame.
#include <functional>
#include <optional>
#include <utility>

namespace ortval::aufnahme {

// The question, "Abbrechen" clears `question`; `replace` tells whether "Bestand ersetzen" was clicked.
void stock_replace_question(bool& question, bool& replace);
// Without a recorded state "Bestand festhalten" raises `record`; with one "Bestand neu festlegen" raises
// `redefine`, and `save_all` tells whether "Alle Pläne und CSV sichern" was clicked.
void stock_actions(bool recorded, bool& record, bool& redefine, bool& save_all);
// "Verwerfen" raises `discard`; true when the framed area, enabled with a computed correction, was clicked.
bool correction_discard_clicked(bool& discard, bool computed, const std::function<void()>& area);
// The click on the framed area moves the computed correction into its applied state.
template <class Correction>
void correction_discard_row(bool& discard, std::optional<Correction>& computed,
                            std::optional<Correction>& applied, const std::function<void()>& area) {
  if (correction_discard_clicked(discard, computed.has_value(), area) && computed) {
    applied = std::move(computed);
    computed.reset();
  }
}

}  // namespace ortval::aufnahme
