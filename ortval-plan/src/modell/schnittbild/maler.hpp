#pragma once
// Painters of the cut construction: concrete bands, a storey's slab with its floor build-up along the
// stretches where the line lies inside the slab, and sloped bands of stairs. They only append items.
#include <cstdint>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/schnittbild/bild.hpp"
#include "ortval-plan/src/modell/schnittbild/linie.hpp"

namespace ortval::schnittbild {

// 45° lines across the rectangle, every `step` from `first` along x + y, width 0.65.
void draw_hatch(Picture& picture, double x, double y, double w, double h, double first, double step,
                std::uint32_t colour);

void draw_concrete_band(Picture& picture, double x, double y, double w, double h);
void draw_floor_slab(Picture& picture, const SectionTransform& transform, const gebaeude::Plate& plate,
                     const std::vector<Interval>& intervals, bool highlighted);
void draw_sloped_bands(Picture& picture, const SectionTransform& transform,
                       const std::vector<SlopedBand>& bands);

}  // namespace ortval::schnittbild
