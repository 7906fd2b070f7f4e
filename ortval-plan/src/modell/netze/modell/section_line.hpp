#pragma once
// The preset section lines through the middle of the walls ("Quer" and "Längs") and the line in force.
#include <optional>
#include <utility>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::netze {

using SectionLine = std::pair<gebaeude::Pt, gebaeude::Pt>;

// 1 m past the walls on both sides, horizontal or vertical through the middle of their extent; without
// walls through the middle of a 12 m × 8 m field.
SectionLine default_section_line(const gebaeude::Items& working, bool vertical);

// The user's line when its points lie at least 5 cm apart, else the editor's second line, else the
// horizontal preset.
SectionLine current_section_line(const std::optional<SectionLine>& drawn,
                                 const std::optional<SectionLine>& second, const gebaeude::Items& working);

}  // namespace ortval::netze
