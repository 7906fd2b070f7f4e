#pragma once
// Small operations over storeys and bodies for other subsystems: the walls of a storey range, the cut area
// of a building body, a point's clearance from a mesh, the range test of a stored number, the label of a
// services strand, the storey and slab count, the change of a stair run's area, and the elements of a host
// line placed along a section strip.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Geometriekern/src/koerper/form.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/profil/verknuepfung.hpp"

namespace ortval::bezug {

// Storeys first … last in order, their walls in list order; the active storey gives the working list.
std::vector<std::pair<std::size_t, gebaeude::Item>> walls_of_storeys(
    const gebaeude::House& house, const std::vector<gebaeude::Item>& working, std::size_t first,
    std::size_t last);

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
std::string storey_plate_count_label(const gebaeude::House& house,
                                     const std::map<std::string, profil::Body>& bodies,
                                     const std::map<std::string, profil::Link>& links);

// The second run's area (run length × width) minus the first's.
double stair_run_area_change(const stufen::Stair& first, const stufen::Stair& second);

// A view of plan metres: rotated by `angle` degrees about `origin`, scaled, then shifted by `offset`.
struct ViewTransform {
  double angle{};
  gebaeude::Pt origin;
  double scale{1};
  gebaeude::Pt offset;
  double width{};          // the strip's width in view units; the elements sit on its middle line
  double height_offset{};  // added to the reference height
  gebaeude::Pt apply(gebaeude::Pt p) const;
};

// An element placed along its host line: from `start` metres for `length` metres, from `bottom` (above its
// storey) for `height`.
struct HostedElement {
  double start{}, length{}, bottom{}, height{};
  std::uint8_t kind{};
};
struct StripInterval {
  double from{}, to{};     // view units along the section line, from its start
  double bottom{}, top{};  // metres relative to the reference height
  std::uint8_t kind{};
  bool selected{};
  friend bool operator==(const StripInterval&, const StripInterval&) = default;
};
// One interval per element, in list order. Heights count from the active storey's elevation (0 without a
// house) less the reference height and the view's height offset; `selected` marks the element at that index.
std::vector<StripInterval> elements_in_view_strip(const std::vector<HostedElement>& elements,
                                                  std::pair<gebaeude::Pt, gebaeude::Pt> host,
                                                  const ViewTransform& view,
                                                  std::pair<gebaeude::Pt, gebaeude::Pt> section,
                                                  const gebaeude::House* house, double reference_height,
                                                  std::optional<std::size_t> selected);

}  // namespace ortval::bezug
