#pragma once
// The section view's logic without its widgets: opening it for the selection, zoom and pan of the picture,
// and the window handles that move a window's sill or change its height as one checked plan change.
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/schnittbild/bild.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/zustand/zustand.hpp"

namespace ortval::schnitt_ui {

// Keeps the selection when the section shows it, else selects the first window of the section, else its
// first component; drops the line tool's picks.
void prepare_section_selection(app::EditorState& state, SectionViewState& view);

// Refused with "Zuerst den Grundrissauftrag abschließen." while a proposal is open or a floor-plan order
// runs; else back to the default tool, the detail orders view closed and the section view open.
bool open_section_view(app::EditorState& state, const app::WindowCalls& calls, SectionViewState& view);

// Esc in the section view: ends line editing, else returns to the default tool.
void section_view_escape(app::EditorState& state, const app::WindowCalls& calls, SectionViewState& view);

// Screen pixels per picture unit of the 1000 × 520 picture in a canvas, at least 0.08 × zoom.
float picture_scale(float width, float height, float zoom);
// A wheel turn of `scroll` units at `pointer` (offset from the canvas centre) keeps the picture point under
// it; the pan stays within ±0.51 of the picture's size.
void zoom_section_view(SectionViewState& view, float scroll, float pointer_x, float pointer_y,
                       float pixels_per_unit);
void clamp_section_pan(SectionViewState& view, float pixels_per_unit);

// The window handle (sill or lintel spot) within 12 pixels of the pointer, the nearest; pixel positions
// are centre + scale × junction.
std::optional<schnittbild::MarkerSpot> window_handle_at(const schnittbild::SectionPicture& picture,
                                                        float centre_x, float centre_y, float pixels_per_unit,
                                                        float pointer_x, float pointer_y);
// Selects the spot's window and starts its drag; false when the window is not in the active storey.
bool begin_window_drag(app::EditorState& state, SectionViewState& view, const schnittbild::MarkerSpot& spot,
                       float pointer_y, float pixels_per_unit);

// The dragged value: start plus the upward offset, in centimetres, in millimetres with Shift.
double dragged_value(double start, double offset_m, bool millimetres);
// The active storey's items with the dragged window, or why it does not fit.
grundlage::Result<gebaeude::Items> dragged_window_items(const app::Document& state, const WindowDrag& drag,
                                                        float pointer_y, bool millimetres);
// "Brüstung   0,900 m", "Fensterhöhe   1,400 m", or "Öffnung passt nicht".
std::string drag_label(const app::Document& state, const WindowDrag& drag, float pointer_y, bool millimetres);
// Release: a good change goes through the checked commit path as one step (its refusal to the status
// line); a failed one becomes the view notice.
void finish_window_drag(app::EditorState& state, SectionViewState& view, float pointer_y, bool millimetres);

}  // namespace ortval::schnitt_ui
