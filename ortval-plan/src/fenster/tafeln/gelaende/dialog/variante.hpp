#pragma once
// The terrain-mode side panel: building variants on the plot with their figures, the editor of the
// selected one with the terrain height under it, the 3D switch, earthworks and the picked point.
#include <string>

#include "ortval-plan/src/fenster/tafeln/gelaende/dialog/dialog.hpp"

namespace ortval::gelaende {

// Appends "Variante {k}" centred on the plot's box and selects it; nothing without terrain.
void add_variant(TerrainDialogState& state);
// "{count} × {area} = {total} m²".
std::string variant_row_figures(const Variant& variant);
// The variant's rectangle lies inside the plot boundary.
bool variant_inside_plot(const Variant& variant, const std::vector<Pt>& boundary);
void show_variant_panel(TerrainDialogState& state);

}  // namespace ortval::gelaende
