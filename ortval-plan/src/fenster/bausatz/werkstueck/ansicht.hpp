#pragma once
// The workpiece view drawn: the mode row, the measured values and the section height above the drawing
// area, and the area with the 3D preview, the cross-section or the horizontal section.
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "ortval-plan/src/fenster/bausatz/werkstueck/werkstueck.hpp"
#include "ortval-plan/src/modell/raum/werkstueck/ansicht.hpp"

namespace ortval::werkstueck {

// The page's painter of profile faces in the area (a, b) over the bounds, with an optional rotation axis
// (its x), pan in pixels, zoom and the section look; the scale in pixels per metre.
using ProfileFacesPainter = std::function<double(
    ImDrawList*, ImVec2 a, ImVec2 b, const geometriekern::Bounds&, std::span<const geometriekern::Profile>,
    std::optional<double> axis, ImVec2 pan, float zoom, bool section)>;

// The right end of the mode row: "Einpassen" resets the camera; wider than 580 px, the mode label follows.
void show_fit_button(raum::werkstueck::WorkpieceView& view, float width);
// The right end of the info row: the section's area, orange while the section is shown.
void show_section_area_label(const raum::werkstueck::WorkpieceView& view, float width);
// "Schnitthöhe" with its slider over the body's levels and, from 493 px, "Mitte"; true when it moved.
bool show_section_height_row(raum::werkstueck::WorkpieceView& view, float width);

// Draws the view `width` wide and at least `height` tall. `status` is the page's check result: none for
// success, else its message. True when the section height changed (the page repaints).
bool show_profile_workpiece(raum::werkstueck::WorkpieceView& view, float width, float height,
                            const std::optional<std::string>& status, const ProfileFacesPainter& faces);

}  // namespace ortval::werkstueck