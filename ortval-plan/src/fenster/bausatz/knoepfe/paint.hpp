#pragma once
// The drawing pieces of every stair view: one straight run in plan, a slab cut in section and a dimension
// line with its label. Screen pixels; a plan point p is drawn at origin + p × scale.
#include <imgui.h>

#include <string_view>

#include "ortval-plan/src/daten/stufen/stair.hpp"

namespace ortval::knoepfe {

// The opening view shows the storey above: only the treads inside the opening, on its pale fill.
void paint_stair_run_plan(ImDrawList* painter, float origin_x, float origin_y, float scale,
                          const stufen::Stair& stair, bool opening_view, bool highlight);

// A concrete slab in section, finish layer on top; nothing for a rectangle under 1 px in either direction.
void paint_section_slab(ImDrawList* painter, ImVec2 top_left, ImVec2 bottom_right, float finish_px);

// Ticks at both ends and the label centred on a white box, all in the colour.
void paint_dimension_line(ImDrawList* painter, ImVec2 p1, ImVec2 p2, std::string_view label, ImU32 colour);

}  // namespace ortval::knoepfe