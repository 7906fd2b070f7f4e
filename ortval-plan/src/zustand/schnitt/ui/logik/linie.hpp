#pragma once
// The section line tool without its canvas: the middle sections, the 5 cm raster and the 90° lock, the two
// clicks of a new line, grabbing and dragging a line, and placing a line as one model step.
#include <optional>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::schnitt_ui {

// Each coordinate to the nearest multiple of 0.05 m.
gebaeude::Pt snap_to_raster(gebaeude::Pt p);
// The coordinate nearer to the anchor's takes the anchor's value.
gebaeude::Pt lock_right_angle(gebaeude::Pt p, gebaeude::Pt anchor);

// The line the pane shows: the pending one, else the stored one, else the horizontal middle line.
gebaeude::Axis shown_section_line(const app::Document& state, const SectionViewState& view);
// The section the view shows: the active storey cut along that line.
kontrolle::SectionCut section_view_of(const app::EditorState& state, const SectionViewState& view);

// A click in new-line mode at `p` (plan metres, not yet snapped): the first click keeps the point, the
// second gives the line when at least 0.049999 m long (a shorter one is ignored).
std::optional<gebaeude::Axis> click_new_line(SectionViewState& view, gebaeude::Pt p, bool shift);

// Pointer and line in screen pixels: an end within 15 pixels (12 on a canvas 500 pixels wide or less),
// else the segment within 8.
LineGrip grip_section_line(gebaeude::Pt start_px, gebaeude::Pt end_px, gebaeude::Pt pointer_px,
                           float canvas_width);
// The line grabbed at `grip` and dragged by `delta` metres; none when it would be shorter than 0.049999 m.
std::optional<gebaeude::Axis> drag_section_line(const gebaeude::Axis& line, LineGrip grip, gebaeude::Pt delta,
                                                bool shift);

// Ends line editing, checks the line ("Zwei Punkte mit mindestens 5 cm Abstand setzen."), stores it in one
// model step and resets zoom and pan. A refusal also lands in the status line.
grundlage::Result<void> place_section_line(app::EditorState& state, SectionViewState& view,
                                           const gebaeude::Axis& line);

// "Linie zeichnen": new-line mode and line editing on or off together.
void toggle_new_line(SectionViewState& view);
// "Abbrechen", "Zum Schnitt" and Esc while editing.
void end_line_editing(SectionViewState& view);

}  // namespace ortval::schnitt_ui
