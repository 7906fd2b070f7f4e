#pragma once
// The section view in the editor, per frame: the header with the line's length and the zoom buttons, and
// the canvas with the section picture, its pan and zoom, the window handles and the detail markers, the
// strip of the selected component's junctions, and the section properties of the side panel.
#include <cstdint>
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/auftrag/tafel/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/schnittbild/bild.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::detail {

// The junctions the detail strip offers for a component with a detail basis, D01 … D05 in order: sill,
// reveal and lintel for a window; the base on the lowest storey (or without a house), the slab edge above
// it (or without a house).
std::vector<schnittbild::DetailKind> strip_junctions(const app::Document& state, const detail::Basis& basis);

// The side panel's rows for the selected item's copy: "Brüstung" and "Höhe" for a window, else a read-only
// "Dicke" (walls) or "Breite" and then "Höhe".
void section_part_fields(gebaeude::Item& copy);

// Draws into the current window's remaining region; changes the model only through the checked commit
// path when a dragged window handle is released. A click on a marker opens its junction in the detail
// panel.
void show_section_view(app::EditorState& state, schnitt_ui::SectionViewState& view,
                       const kontrolle::SectionCut& cut);

// A click on a cut part: the part of the items shown (a shown proposal's, else the active list) becomes the
// selection with its copy; nothing is selected when it is not there. A window drag ends.
void select_cut_part(app::EditorState& state, schnitt_ui::SectionViewState& view, std::uint32_t id);

// The section properties in the section workspace's side panel: "Schnittführung" with the small line editor
// (only its hint while enlarged) and the line's coordinates, the parts the line cuts with their order state,
// the selected part's rows, whose changed heights are tried and applied through the checked commit path,
// its stored build-up, then the detail orders of the cut parts. The part whose junction the user opens.
std::optional<std::uint32_t> show_section_properties(app::EditorState& state, const app::WindowCalls& calls,
                                                     schnitt_ui::SectionViewState& view,
                                                     const kontrolle::SectionCut& cut,
                                                     const detail::auftrag::DetailOrderQueue& queue,
                                                     const detail::DetailOrderRun& run);

}  // namespace ortval::detail
