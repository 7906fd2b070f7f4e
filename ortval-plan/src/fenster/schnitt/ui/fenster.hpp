#pragma once
// The section view in the editor, per frame: the header with the line's length and the zoom buttons, and
// the canvas with the section picture, its pan and zoom, the window handles and the detail markers, and the
// strip of the selected component's junctions.
#include <vector>

#include "ortval-plan/src/zustand/app/zustand/state_fwd.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/fenster/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"
#include "ortval-plan/src/modell/schnittbild/bild.hpp"

namespace ortval::schnitt_ui {

// "3,26 m".
std::string format_length_text(double metres);

// The junctions the detail strip offers for a component with a detail basis, D01 … D05 in order: sill,
// reveal and lintel for a window; the base on the lowest storey (or without a house), the slab edge above
// it (or without a house).
std::vector<schnittbild::DetailKind> strip_junctions(const app::EditorState& state, const detail::Basis& basis);

// The side panel's rows for the selected item's copy: "Brüstung" and "Höhe" for a window, else a read-only
// "Dicke" (walls) or "Breite" and then "Höhe".
void show_section_component_rows(gebaeude::Item& copy);

// Draws into the current window's remaining region; changes the model only through the checked commit
// path when a dragged window handle is released. A click on a marker opens its junction in the detail
// panel.
void show_section_view(app::EditorState& state, SectionViewState& view, const kontrolle::SectionCut& cut);

// The side panel of the section workspace: the line's coordinates, the selected component's rows on the
// selection's copy, and the detail orders of the components the line cuts.
void show_section_side_panel(app::EditorState& state, SectionViewState& view, const kontrolle::SectionCut& cut,
                             const detail_ui::DetailOrderRun& run);

}  // namespace ortval::schnitt_ui
