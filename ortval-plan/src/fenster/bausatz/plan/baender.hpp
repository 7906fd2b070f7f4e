#pragma once
// What the plan field paints besides the items: the layer bands inside thick walls, the profile sketches of
// the active storey, the section marker A–A, and the stair under the pointer.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ortval-plan/src/daten/stufen/stair.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"

namespace ortval::plan {

// The four layers of every thick wall as bands across its thickness, with separator lines. The caller
// decides whether the layer display is on.
void paint_wall_layer_bands(ImDrawList* painter, const projekt::Book& model, const Items& items,
                            float origin_x, float origin_y, float zoom);

void paint_storey_sketches(ImDrawList* painter, const projekt::Book& model, float origin_x, float origin_y,
                           float zoom);
// The plan image with the model, then the active storey's profile sketches over it.
void paint_plan_with_sketches(ImDrawList* painter, const Items& items, const projekt::Book& model,
                              float origin_x, float origin_y, float scale,
                              std::optional<std::uint32_t> active, std::span<const std::uint32_t> selected,
                              std::optional<std::uint32_t> hovered);

// The section line A–A between screen points; handle_mode −1 none, 0 start, 1 end, 2 the whole line, 255
// none.
void paint_section_marker(ImDrawList* painter, const Rect& field, ScreenPt start, ScreenPt end,
                          bool emphasised, int handle_mode);
// The same for lines shorter than 20000 points; false when the line is left out.
bool paint_section_marker_within_limit(ImDrawList* painter, const Rect& field, ScreenPt start, ScreenPt end,
                                       bool emphasised, int handle_mode);

// The storey index the stair under (x, y) leaves from: a run on the active storey, or the upper part of a
// run arriving from the storey below. Stairs without a storey above never count.
std::optional<std::size_t> stair_at_point(const projekt::Book& model, double x, double y);
bool stair_footprint_contains(const stufen::Stair& stair, double x, double y, bool arriving);

// The fixed-scale plans of the measuring runs, painted into their callback's rectangle: the small plan at
// 7 points per metre from (left + 12, 9); the office park from (left + 16, 18) at 36 points per metre, or
// fitted to its n rows and m columns.
void paint_small_plan(ImDrawList* painter, const Rect& rect, const Items& items, const projekt::Book& model);
float office_park_zoom(bool fixed_scale, std::size_t n, std::size_t m);
void paint_office_park_plan(ImDrawList* painter, const Rect& rect, const Items& items,
                            const projekt::Book& model, bool fixed_scale, std::size_t n, std::size_t m);

}  // namespace ortval::plan