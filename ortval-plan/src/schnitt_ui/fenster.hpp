#pragma once
// The section view in the editor, per frame: the header with the line's length and the zoom buttons, and
// the canvas with the section picture, its pan and zoom, the window handles and the detail markers.
#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/kontrolle_schnitt/line_cut.hpp"
#include "ortval-plan/src/schnitt_ui/zustand.hpp"

namespace ortval::schnitt_ui {

// "3,26 m".
std::string format_length_text(double metres);

// Draws into the current window's remaining region; changes the model only through the checked commit
// path when a dragged window handle is released. A click on a marker opens its junction in the detail
// panel.
void show_section_view(app::EditorState& state, SectionViewState& view, const kontrolle::LineCut& cut);

}  // namespace ortval::schnitt_ui
