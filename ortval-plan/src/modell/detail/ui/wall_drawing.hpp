#pragma once
// The window junction of a wall as a drawing list on a canvas 1000 units wide: the sill and the lintel in
// vertical section, the reveal in horizontal section. A pure function of its inputs: the same build-up and
// opening give the same list, item for item, wherever it is shown.
#include <cstdint>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"

namespace ortval::detail_ui {

// 0 "Fensterbank", 1 "Laibung", 2 "Sturz", 3 "Sockel", 4 "Deckenrand".
enum class JunctionKind : std::uint8_t { sill = 0, reveal = 1, lintel = 2, base = 3, slab_edge = 4 };

// Kinds 0 to 2; any other kind leaves the picture as it is.
void draw_wall_detail(DetailPicture& picture, std::uint8_t kind, const detail::Spec& spec,
                      const detail::Basis& basis);

}  // namespace ortval::detail_ui
