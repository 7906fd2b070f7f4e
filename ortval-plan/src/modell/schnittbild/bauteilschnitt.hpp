#pragma once
// The one entry that turns a section line's cut into a section picture: the building section through the
// storeys when the project has a house whose active storey exists, else the component section of the
// plain drawing (walls, openings, stairs and rooms with schematic floors and ceilings, levels, dimension
// chains, the build-up legend of one featured wall and up to 22 detail markers). Changes nothing.
#include <cstdint>
#include <optional>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/schnittbild/bild.hpp"

namespace ortval::schnittbild {

// `items`: the active drawing; `cut`: its cut along the section line.
SectionPicture draw_building_section(const gebaeude::Items& items, const projekt::Book& model,
                                     const kontrolle::SectionCut& cut, std::optional<std::uint32_t> selected);

// The component section alone, whatever the model's house.
SectionPicture draw_component_section(const gebaeude::Items& items, const projekt::Book& model,
                                      const kontrolle::SectionCut& cut,
                                      std::optional<std::uint32_t> selected);

}  // namespace ortval::schnittbild
