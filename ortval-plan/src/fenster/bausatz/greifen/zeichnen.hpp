#pragma once
// Stateless painters shared by the small 3D and drawing views (grip view, workpiece view, cut view). Each
// paints into one view's draw list on the UI thread; positions are view pixels, `min`/`max` the view's
// rectangle.
#include <string>

#include "ortval-plan/src/modell/greifen/zeichnen/zeichnen.hpp"

struct ImDrawList;
struct ImVec2;

namespace ortval::greifen {

// Grid lines every 52 px from the rectangle's top-left corner, 0.55 px wide.
void draw_background_grid(ImDrawList* painter, const ImVec2& min, const ImVec2& max);
// The X/Y/Z cross of a 3D view for the camera's yaw and pitch, centred 48/46 px from the top-left corner.
void draw_axis_cross(ImDrawList* painter, const ImVec2& min, const ImVec2& max, double yaw, double pitch);
// The scale bar on its white panel in the bottom-left corner.
void draw_scale_bar(ImDrawList* painter, const ImVec2& min, const ImVec2& max, double pixels_per_metre);
// The text wrapped at max(width − 110, 40) px, centred in the rectangle.
void draw_centred_hint(ImDrawList* painter, const ImVec2& min, const ImVec2& max, const std::string& text);

}  // namespace ortval::greifen
