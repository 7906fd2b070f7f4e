#pragma once
// Filling a simple polygon of screen points that may be concave, for the sheet painter and the detail
// painter alike: one convex shape where every corner turns one way, else a mesh of ear-clipped triangles.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct ImDrawList;
struct ImVec2;

namespace ortval::stuecke {

// +1 or −1 after the sign of the shoelace sum (+1 for a zero sum).
float ring_orientation(std::span<const ImVec2> points);

// Every corner turns with the ring's orientation, within 0.001.
bool turns_one_way(std::span<const ImVec2> points);

// Triangles (index triples) by ear clipping, in either orientation. Corners within 0.001 of a straight
// line are clipped as ears; another corner inside an ear or on its edges keeps it, unless it lies on one
// of the ear's own corners; a scan that finds no ear stops with the triangles found so far.
std::vector<std::array<std::size_t, 3>> concave_triangles(std::span<const ImVec2> points);

// One colour, no outline; fewer than three points fill nothing.
void fill_concave_polygon(ImDrawList* painter, std::span<const ImVec2> points, std::uint32_t colour);

}  // namespace ortval::stuecke