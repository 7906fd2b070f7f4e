#pragma once
// Geometry on zone outlines and screen polygons shared by the building view's plan and model drawings: the
// outline a zone is drawn with, the even-odd inside test, label anchors and the fill of a simple polygon.
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/model.hpp"

namespace studie::ui {

// The wall-axis outline when it has at least three points, else the inner contour (maybe fewer points).
std::span<const records::Pt> zone_outline(const records::Zone& z);

// Even-odd rule over the implicitly closed outline; false for an empty list.
bool point_in_outline(std::span<const records::Pt> points, double x, double y);
bool point_in_outline(std::span<const ImVec2> points, float x, float y);

// The box centre when it is inside, else the first inside point of a 15 × 15 grid over the box (x outer, y
// inner), else the box centre anyway (not finite for an empty outline).
records::Pt label_point(const records::Zone& z);

// The inside point of an 11 × 11 grid over the box with the most clearance from the edges, less 0.08 per
// pixel away from the box centre; `start` with score 0 when no candidate beats it.
std::pair<ImVec2, float> find_label_spot(std::span<const ImVec2> outline, ImVec2 box_min, ImVec2 box_max,
                                         ImVec2 start);

// Ear clipping of a simple polygon of 3 to 1500 points, either orientation; nothing outside that range.
std::vector<std::array<ImVec2, 3>> polygon_triangles(std::span<const ImVec2> points);

// The triangles as one mesh of one colour; nothing when there are none.
void fill_polygon(ImDrawList* painter, std::span<const ImVec2> points, ImU32 colour);

}  // namespace studie::ui
