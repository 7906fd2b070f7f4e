#pragma once
// The foot of an outside wall as a drawing list on a canvas 1000 units wide: the wall base on the ground
// slab ("Sockel") and the slab edge of an intermediate floor ("Deckenrand"). A pure function of its inputs.
#include <cstdint>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"

namespace ortval::detail_ui {

// Kinds 3 and 4; any other kind leaves the picture as it is.
void draw_base_detail(DetailPicture& picture, std::uint8_t kind, const detail::Spec& spec,
                      const detail::Basis& basis);

}  // namespace ortval::detail_ui
