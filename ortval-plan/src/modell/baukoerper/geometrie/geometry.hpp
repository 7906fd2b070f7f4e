#pragma once
// The geometry of a building body: the inner outline of a basement's walls, the coloured mesh, the pieces a
// vertical section cuts, the plan triangles of its surface and the ridge lines of a roof. Pure functions of
// the body and the base height the caller resolved; nothing is cached.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"

namespace ortval::baukoerper {

struct P3 {
  double x{}, y{}, z{};
  friend bool operator==(const P3&, const P3&) = default;
};
struct Rgb {
  std::uint8_t r{}, g{}, b{};
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Corner order gives the face orientation.
struct BodyTriangle {
  std::array<P3, 3> corners;
  Rgb colour;
};

// Metres along the section segment; heights of the top surface at both ends.
struct BodySectionPiece {
  double from{}, to{};
  double top_from{}, top_to{};
  double thickness{};
  BodyKind kind{};
  bool wall{};
};

// Always counter-clockwise (positive cross product of its edges from the first corner).
struct PlanTriangle {
  Pt a, b, c;
};

struct PlanSegment {
  Pt a, b;
};

// The gable plane of a roof: h(p) = base + rise − |d(p) − r| · slope with d(p) = p.y·cos a − p.x·sin a.
// Flat (all zero) for slabs, basements and a roof without corners.
struct RoofPlane {
  double nx{}, ny{};  // horizontal unit normal of the ridge line
  double r{};         // the ridge's across-ridge coordinate
  double slope{};
  double rise{};
  double across(Pt p) const { return nx * p.x + ny * p.y - r; }  // d(p) − r
  double height(double base, Pt p) const;
};
RoofPlane roof_plane(const Body& body);

// depth / cos(pitch) for a roof, depth otherwise.
double vertical_thickness(const Body& body);

// Cross products from the first point summed over all edges: positive.
bool ring_is_counter_clockwise(const std::vector<Pt>& ring);

// Every convex polygon with the cut's rectangle taken out; convex pieces come out.
std::vector<std::vector<Pt>> subtract_rectangle(std::vector<std::vector<Pt>> polygons, const Cut& cut);

// Corner i of the result belongs to ring corner i: both edges at a corner move inward by `wall`.
grundlage::Result<std::vector<Pt>> basement_inner_outline(const Body& body);

// The volume of a basement body's walls: (|ring area| − |inner ring area|) × clear height; 0 for other
// kinds and when the inner ring cannot be built.
double basement_wall_volume(const Body& body);

// Where the segment from s to e runs inside the closed ring, as metres from s; sorted, disjoint.
std::vector<std::pair<double, double>> section_intervals(const std::vector<Pt>& ring, Pt s, Pt e);

std::vector<PlanTriangle> body_plan_triangles(const Body& body);
std::vector<BodyTriangle> body_triangles(const Body& body, double base);
std::vector<BodySectionPiece> body_section(const Body& body, double base, Pt s, Pt e);
std::vector<PlanSegment> roof_ridge_lines(const Body& body);

}  // namespace ortval::baukoerper
