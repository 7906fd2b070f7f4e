#pragma once
// The painters of the workpiece views: the body preview painted into a draw list (by the GPU scene callback
// or as its CPU picture) with the section outlines over it, the empty state, the scale bar and the axis
// cross.
#include <array>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/werkstueck/werkstueck.hpp"

#include <imgui.h>

namespace ortval::werkstueck {

// Paints the preview into the rectangle with the section outlines (project metres) over it; the scale in
// pixels per metre after zoom.
float paint_body_preview(raum::werkstueck::BodyPreview& preview, ImDrawList* list,
                         const std::array<float, 4>& rect, const raum::werkstueck::PreviewCamera& camera,
                         const std::vector<std::vector<geometriekern::Point3>>& outlines);

// The workpiece views' empty state with its slab (grid, hints, scale bar and axis cross are the shared ones
// of the grip view).
void draw_empty_workpiece(ImDrawList* painter, ImVec2 a, ImVec2 b);

}  // namespace ortval::werkstueck