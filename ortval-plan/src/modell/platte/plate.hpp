#pragma once
// Slab outlines and slab records. An outline is a closed polygon of 3 to 256 plan points (metres) whose
// closing edge is implied; coincident points, zero edges and contacts use 1e-8 m.
#include <compare>
#include <span>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"

namespace ortval::platte {

using gebaeude::Plate;
using gebaeude::Pt;

// Compensated sum of the fan from the first point; positive counter-clockwise in a y-up frame. 0 below
// three points.
double polygon_signed_area(const std::vector<Pt>& points);

// The absolute signed area.
double polygon_area(const std::vector<Pt>& points);

// The closed segments cross or touch within 1e-8 m.
bool segments_touch(Pt a, Pt b, Pt c, Pt d);

// p lies on segment a-b: inside its box grown by tol and within tol × |ab| of its line.
bool point_on_segment(Pt p, Pt a, Pt b, double tol);

// p inside the closed polygon by the even-odd rule, with a ray towards +x.
bool inside_even_odd(Pt p, const std::vector<Pt>& polygon);

// Corner count, finite coordinates, no repeated start, no zero edge, no fold-back, no touching edges, an
// area above 1e-16 m².
grundlage::Result<void> check_polygon(const std::vector<Pt>& outline);

// The outline, the slab thickness and, for a roof, a bare slab; a storey slab's floor build-up goes
// through the detail dimension check.
grundlage::Result<void> check_plate(const Plate& plate, bool is_roof);

// The outline's area times the slab thickness, m³.
double plate_volume(const Plate& plate);

// Ascending absolute area, compared by bit pattern: a not-a-number area comes after every finite one.
std::strong_ordering compare_outline_areas(const std::vector<Pt>& a, const std::vector<Pt>& b);

// One point (group[0], group[1]) per complete group of `stride` numbers; a trailing partial group is
// ignored, and a stride below 2 gives no points.
std::vector<Pt> points_from_coordinates(std::span<const double> coordinates, std::size_t stride);

// The rectangle x0 … x1, y0 … y1 lies strictly inside the outline.
grundlage::Result<void> check_slab_cutout(const std::vector<Pt>& outline, double x0, double y0, double x1,
                                          double y1);

}  // namespace ortval::platte
