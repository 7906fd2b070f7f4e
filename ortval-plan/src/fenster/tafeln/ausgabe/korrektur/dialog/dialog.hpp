#pragma once
// The correction window of one opening hint: the rule, the millimetre input with the project target, a
// small plan of the corrected opening, the hints left after adoption, and the buttons.
#include <cstdint>
#include <optional>

#include "ortval-plan/src/modell/korrektur/correction.hpp"

namespace ortval::ausgabe {

struct CorrectionDialog {
  korrektur::OpeningHint hint;
  std::uint32_t value_mm = 0;
};

enum class CorrectionAction : std::uint8_t { none, discard, adopt };

struct CorrectionFrame {
  CorrectionAction action = CorrectionAction::none;
  std::optional<korrektur::CorrectionProposal> proposal;  // set with adopt
};

// The rule line of the dialog for a door or a window.
const char* correction_rule(bool door);

// Draws the content into the current window every frame.
CorrectionFrame correction_dialog(CorrectionDialog& dialog, const gebaeude::Items& working,
                                  const projekt::Book& model);

}  // namespace ortval::ausgabe