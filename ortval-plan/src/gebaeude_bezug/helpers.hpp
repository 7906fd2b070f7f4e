#pragma once
// Small operations over storeys and bodies for other subsystems: the walls of a storey range, the cut area
// of a building body, a point's clearance from a mesh, the range test of a stored number, the label of a
// services strand, the storey and slab count, and the change of a stair run's area.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Geometriekern/src/koerper/form.hpp"
#include "ortval-plan/src/baukoerper/volumes.hpp"
#include "ortval-plan/src/gebaeude/house.hpp"
#include "ortval-plan/src/profil/koerper.hpp"
#include "ortval-plan/src/profil/verknuepfung.hpp"

namespace ortval::bezug {

// Storeys first … last in order, their walls in list order; the active storey gives the working list.
std::vector<std::pair<std::size_t, gebaeude::Item>> walls_of_storeys(const gebaeude::House& house,
                                                                     const std::vector<gebaeude::Item>& working,
                                                                     std::size_t first, std::size_t last);

// m²: the cut rectangles, on the pitched surface for a roof.
double body_cut_area(const baukoerper::Body& body);

using Triangle3 = std::array<geometriekern::Point3, 3>;
// Farther than the tolerance from every triangle; true for an empty mesh.
bool point_clear_of_mesh(const std::vector<Triangle3>& triangles, geometriekern::Point3 p, double tolerance);

// Not finite, or beyond 2·10^7 in magnitude.
bool out_of_range_value(float x);

// "Zuluft 03": the medium by its index, then the number with two digits.
std::string strand_label(std::size_t medium, std::uint32_t number);

// "{} Geschosse   ·   {} Platten": storeys, and storeys + roof + slab bodies that are no link's tool.
std::string storey_plate_count_label(const gebaeude::House& house, const std::map<std::string, profil::Body>& bodies,
                                     const std::map<std::string, profil::Link>& links);

// The second run's area (run length × width) minus the first's.
double stair_run_area_change(const stufen::Stair& first, const stufen::Stair& second);

}  // namespace ortval::bezug
