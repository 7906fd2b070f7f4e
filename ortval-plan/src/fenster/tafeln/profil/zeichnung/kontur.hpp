#pragma once
// The profile canvas as a widget: the frame with its header row (title or "Maße am Punkt", the prompt,
// grid and snapping choices, the reference menu), the measure row while it is open with its info line, and
// the drawing area whose pointer input runs the canvas frame before it is painted.
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/ansicht.hpp"

namespace ortval::profil::zeichnung {

// The choices of "Profilraster" in metres; 0 is "Ohne Raster".
inline constexpr double kGridChoices[] = {0, 0.001, 0.01, 0.05, 0.1, 0.25, 0.5};
// "Ohne Raster" or "100 mm".
std::string grid_choice_text(double step);

// "Maßform" of an open measure row: another form starts its two texts afresh, with the anchor in the new form
// as their hints, and asks the first input for the focus; the current form changes nothing.
void choose_measure_form(bearbeitung::MeasureRow& row, bearbeitung::MeasureForm form);
// The info line under the measure row.
std::string measure_row_info(const bearbeitung::MeasureRow& row);
// The prompt of the canvas header: pick, measure row or sketch prompt.
std::string canvas_prompt(const ProfileEditor& editor);

// The menu "Bezug" of the canvas header: pick buttons, holding the last point, the active axes with the
// align row, releasing, and the snapping hints.
void show_reference_panel(ProfileEditor& editor);
// The canvas header row `width` points wide: "Prüfansicht", "Vorschau" or the toggle "Maße am Punkt", the
// prompt ("Bezug setzen", "Kante antippen", …), the view choices, and below them the menu button "Bezug"
// ("Bezug aktiv" while the axes are set), disabled while the measure row is open.
void show_sketch_measure_line(ProfileEditor& editor, float width);
// The angle field "Grad" and "Ausrichten".
void show_align_row(ProfileEditor& editor);

// Whether F or R went down in this frame (observed only).
bool f_or_r_pressed();

// The drawing area of width × height points (at least 103 high).
void show_profile_canvas(ProfileEditor& editor, const app::Document& project, float width, float height);
// Header row, measure row and canvas in width × height points.
void show_profile_canvas_frame(ProfileEditor& editor, const app::Document& project, float width,
                               float height);

}  // namespace ortval::profil::zeichnung
