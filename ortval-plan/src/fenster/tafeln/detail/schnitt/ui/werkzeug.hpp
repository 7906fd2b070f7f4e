#pragma once
// The section line tool on screen: the section toolbar, the line editing pane with its floor-plan canvas
// (two clicks set a new line, a drag moves it; 5 cm raster, Shift for 90°) and the coordinate rows.
#include <functional>
#include <optional>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/querschnitt/blatt.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::detail {

// The extents of the items (walls by half their thickness, lights and outlets by 0.15 m, circles by their
// radius) and the line's ends, widened by 1.05 m left and right and 0.5 m above and below, fitted into the
// canvas with a margin of 58 pixels (30 on a canvas 500 pixels wide or less).
schnitt_ui::LineFit fit_line_canvas(const gebaeude::Items& items, const gebaeude::Axis& line, float x,
                                    float y, float width, float height);

// "A–A", the owner's storey picker while the project has a building, "Linie zeichnen", "Quer", "Längs",
// "Blick umkehren" and, wider than 666 pixels, "Schnittblatt". The picker is left out while the row of
// `width` does not hold it beside the strip and the `after` points the owner draws behind the strip.
void show_section_toolbar(app::EditorState& state, schnitt_ui::SectionViewState& view, float width,
                          const querschnitt::SaveFileDialog& save_dialog,
                          const std::function<void(app::EditorState&)>& storey_picker = {}, float after = 0);

// The hint row and the line editor filling the rest of the pane.
void show_line_editing_pane(app::EditorState& state, schnitt_ui::SectionViewState& view);

// The line editor canvas of the given size: the floor plan with the red section line; in new-line mode two
// clicks set a line, else the line or one of its ends is dragged (Shift keeps 90°). A changed line becomes
// the pending line and is placed once no button is held; line editing stays on after a move. Each editor
// drawn in a frame (the pane and the side panel's small one) handles only the drags begun in it. Gives the
// fit it drew with.
schnitt_ui::LineFit section_line_editor(app::EditorState& state, schnitt_ui::SectionViewState& view,
                                        float width, float height);

// The collapsible "Koordinaten in Metern" with X1, Y1, X2, Y2: a change that keeps all four within ±300005 m
// and the ends 5 cm apart becomes the pending line, placed once no button is held.
void show_coordinate_rows(app::EditorState& state, schnitt_ui::SectionViewState& view);

}  // namespace ortval::detail
