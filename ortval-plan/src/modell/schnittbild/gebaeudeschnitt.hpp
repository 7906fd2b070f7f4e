#pragma once
// The building section through all storeys of the house along the section line: slabs and floor build-ups,
// cut walls and openings, the view beyond the cut, stairs, room labels, levels, height dimensions, the
// dimension chain, the information row and the detail markers. Reads the model, changes nothing.
#include <cstdint>
#include <optional>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/schnittbild/bild.hpp"

namespace ortval::schnittbild {

// `working`: the active storey's items as edited; `active_cut`: their cut along the section line, whose
// ends define the line. The house's active storey must exist. A line that meets no storey gives two
// message texts, no markers and 0 units per millimetre.
void compute_section_picture(SectionPicture& picture, const gebaeude::Items& working,
                             const projekt::Book& model, const kontrolle::SectionCut& active_cut,
                             std::optional<std::uint32_t> selected, const gebaeude::House& house);

}  // namespace ortval::schnittbild
