#pragma once
// The enlarge toggle of the section line editor in the heading row "Schnittführung": the editor fills the
// central area or returns to its place, then without the line it was dragging.
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::detail {

// Back from enlarged: no drag and no dragged or typed line (the stored line shows again).
void toggle_enlarged_line_editor(schnitt_ui::SectionViewState& view);

// A tool button 98 × 30 with the icon "fit", "Größer" while small and "Zurück" (selected) while enlarged;
// a click toggles. True in the frame of the click.
bool enlarge_toggle_button(schnitt_ui::SectionViewState& view);

}  // namespace ortval::detail
