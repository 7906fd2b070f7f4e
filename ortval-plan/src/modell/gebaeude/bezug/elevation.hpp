#pragma once
// Storey elevations from the house's datum and build-up thicknesses, and the level text. Pure functions of
// the house; nothing is cached. Metres.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"

namespace ortval::bezug {

using gebaeude::House;

// Elevation of the finished floor of storey n: the datum offset plus the storey heights between the
// ground storey and n, negative below it. Time proportional to |n - ground|, no allocation. An index past
// the storeys (a caller's error) is clamped to the top storey.
double storey_elevation(const House& house, std::size_t n);

// Anchor storey elevation + offset, or the offset alone for project zero.
double plane_elevation(const House& house, const gebaeude::Plane& plane);

// "+2,750 m", "-0,100 m", "±0,000 m" below 0.0005 in magnitude.
std::string format_level_m(double elevation_m);

double active_storey_elevation(const std::optional<House>& house);

// Top of the roof plate over the top storey.
double roof_top_level(const House& house);

struct Point3 {
  double x{}, y{}, z{};
  friend bool operator==(const Point3&, const Point3&) = default;
};
Point3 roof_top_point(const House& house, gebaeude::Pt p);
std::array<Point3, 3> roof_top_triangle(const House& house, gebaeude::Pt a, gebaeude::Pt b, gebaeude::Pt c);

// Height from the stair's lower storey to the storey above; both must exist.
double stair_storey_height(const stufen::Stair& stair, const House& house);

// A services node's height z above storey min(ix, top); z alone without a house.
double node_elevation(double z, std::size_t ix, const std::optional<House>& house);

}  // namespace ortval::bezug
