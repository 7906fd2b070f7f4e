#pragma once
// The drawing area beside the as-built tools: the drawing of the tool page, and what its click does to the
// tools and to the cuts of the chosen wall (a wall picked, the wall view opened, an area picked, a gap
// picked or drawn by two corners).
#include <array>
#include <cstddef>
#include <vector>

#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/zeichnung/zeichnung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/vergleich/vergleich.hpp"

namespace ortval::laserscan::modell {

inline constexpr std::size_t kMaxWallCuts = 200;

// The shape's cuts in the wall view of the derived wall: placed along the corrected wall's axis, projected
// onto the derived wall, and raised by the storey's elevation less the room floor and `z`.
std::vector<GapRect> wall_gap_rects(const Recipe& recipe, const Bundle& bundle, std::size_t area,
                                    std::size_t wall, std::size_t selected_cut, double storey_elevation);

// A run plan hit picks the wall; the same wall again (or any wall when narrow) opens its wall view.
void apply_run_plan_hit(ToolState& tools, std::size_t hit, bool narrow);
void apply_position_plan_hit(ToolState& tools, std::size_t hit);
// A click in the wall view: the first or second corner of a new gap while drawing, else the gap it hits.
void apply_wall_view_click(ToolState& tools, Shape& shape, const std::vector<GapRect>& rects,
                           const std::array<double, 2>& click, bool narrow);

// Draws the tool page's drawing and applies its click; changes only the tools and the chosen shape's cuts.
void show_drawing_area(ToolState& tools, Recipe& recipe, const Bundle& bundle, const FaceMap& witnesses,
                       const app::EditorState& state, float width, float height, bool narrow);

// The check page's openings on the selected line's wall: every existing opening line of that area and wall,
// its element's ends projected onto the placed wall, raised by its storey floor less the room floor and `z`.
std::vector<GapRect> check_opening_rects(const std::vector<ComparisonLine>& lines,
                                         const duzurazoruz::bestand::Room& room, const Transform& transform,
                                         std::size_t selected);
// The rectangle a wall view click at (along, height) hits, 0.03 m around each; the index into `rects`.
std::optional<std::size_t> check_rect_hit(const std::vector<GapRect>& rects,
                                          const std::array<double, 2>& click);

// The wall view of the check page for line `selected`; a click on an opening selects its line and, narrow,
// shows the detail.
void show_check_wall_view(float width, float height, const Receipt& receipt, const ScanComparison& comparison,
                          const FaceMap& witnesses, std::size_t& selected, bool& pane, bool narrow);

}  // namespace ortval::laserscan::modell
