#pragma once
// The building view of the active case: one storey as a plan, the same plan with each zone in its colour, or
// the oblique model. It orbits, zooms and picks; a click returns the object under the pointer, which the page
// applies with `study::apply_volume_selection`.
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/study.hpp"
#include "ortval-study/src/study/selection.hpp"

namespace studie::ui {

inline constexpr ImU32 view_teal = IM_COL32(0, 120, 140, 255);
inline constexpr ImU32 view_ink = IM_COL32(17, 32, 51, 255);
inline constexpr ImU32 view_slate = IM_COL32(82, 98, 120, 255);
inline constexpr ImU32 view_hairline = IM_COL32(215, 223, 232, 255);

// The plan box of all zones of all storeys and the model's top (at least 1 m); infinite without zones.
struct ModelExtents {
  double min_x = std::numeric_limits<double>::infinity(), max_x = -std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity(), max_y = -std::numeric_limits<double>::infinity();
  double top = 1.0;
};
ModelExtents model_extents(const records::Model& m);

// Pixels per metre of the plan modes in the rect at the view's zoom.
double plan_scale(const ModelExtents& e, ImVec2 min, ImVec2 max, float zoom);
std::vector<ImVec2> project_plan_points(std::span<const records::Pt> points, const ModelExtents& e,
                                        double scale, ImVec2 min, ImVec2 max);

// German room words in Italian, and the room number before the first "·".
std::string room_words_it(std::string name);
std::string short_zone_name(std::string_view name);

// The pointer's movement this frame in pixels.
ImVec2 read_pointer_delta();

// A label box joined to its anchor by a leader line; the box rect for hover tests.
struct BoxRect {
  ImVec2 min, max;
};
BoxRect draw_callout(ImDrawList* painter, ImVec2 anchor, ImVec2 centre, std::string_view text, bool selected);

// Draws the view into the rect of the current window and returns the clicked object (kind none otherwise).
study::BuildingPick show_building_view(ImVec2 min, ImVec2 max, const records::Study& s,
                                       study::VolumeView& view);

}  // namespace studie::ui
