#pragma once
// What the pages of the editing tools do to the recipe: wall drawing and thickness, corner resets, gap
// labels and their measured values, hand-drawn gaps, the placement's height, and the numbers the pages
// show beside them. The derived bundle is only read.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "Duzurazoruz/src/bestand/kontur/spans.hpp"
#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"

namespace ortval::laserscan::modell {

// Unticking "Wand zeichnen" drops both plates of the area: they need a closed run of drawn walls.
void set_wall_drawn(Choice& choice, std::size_t wall, bool drawn);
// "Für alle Wände im Bereich": this wall's thickness on every wall of the area, drawn or not.
void apply_thickness_to_area(Choice& choice, std::size_t wall);

// The derived gap a cut names; none for a cut drawn by hand or one whose source is gone.
const duzurazoruz::bestand::Opening* measured_gap(const Cut& cut, const duzurazoruz::bestand::Wall& wall);
// A new label and what it brings: a window on the floor takes the measured sill and height back, a door
// stands on the floor with its former head as height.
void relabel_cut(Cut& cut, GapLabel label, const duzurazoruz::bestand::Opening* gap);
// "Messwerte wiederherstellen": the gap's measured values, positions scaled, whole millimetres, unclear.
void restore_measured_cut(Cut& cut, const duzurazoruz::bestand::Opening& gap, double scale);
// "Eigene Lücke entfernen": the cut goes, the cursor moves back by one (stays at 0).
void remove_cut(Shape& shape, ToolState& tools);
// "Zwei Ecken setzen" / "Zeichnen abbrechen".
void toggle_gap_drawing(ToolState& tools);
// "Öffnungen bearbeiten".
void open_openings_page(ToolState& tools);

// "Boden auf Geschosshöhe": the area's floor lands on the storey.
void floor_to_storey(Transform& transform, const duzurazoruz::bestand::Room& room, double storey_elevation);
// The area's floor in the project less the storey's elevation, millimetres.
double height_offset_mm(const duzurazoruz::bestand::Room& room, const Transform& transform,
                        double storey_elevation);
// How far the wall's measuring plane leans out at the wall's head, millimetres (the model wall is plumb).
double plumb_deviation_mm(const duzurazoruz::bestand::Wall& wall);

// The row of each flank's witness in the original scan, "Boden" without one: left, right, bottom, top.
std::array<std::string, 4> flank_texts(
    const std::array<std::optional<duzurazoruz::bestand::Witness>, 4>& evidence);

std::string gap_selector_text(std::size_t cut, std::size_t cuts);  // "Lücke 2 / 3"
std::string gap_entry_text(std::size_t cut, GapLabel label);       // "2  ·  Fenster"

// A window or door of the plan as the cut would make it: on the wall axis, half the thickness beyond the
// corrected inner face (the derived one when the contour is refused), sill and height above the storey.
struct PlannedOpening {
  PlanSegment ends;
  double sill{}, height{};
};
PlannedOpening planned_opening(const Recipe& recipe, const Bundle& bundle, std::size_t area, std::size_t wall,
                               std::size_t cut);

}  // namespace ortval::laserscan::modell
