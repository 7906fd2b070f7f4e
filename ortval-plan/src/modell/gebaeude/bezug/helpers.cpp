/*
 * Offers independent calculations on storeys, bodies, meshes and stairs, together with the labels
 * made from them. The functions keep no state and leave their inputs unchanged. The mesh test is
 * the longest: it measures the distance to each triangle through its plane or its edges and stops
 * at the first one that is too close.
 */
#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"

namespace ortval::bezug {
namespace {

using geometriekern::Point3;

double edge_distance(Point3 p, Point3 a, Point3 b) {
  const Point3 e = b - a;
  // Clamping keeps the foot point on the segment. The lower bound on the divisor covers an edge of
  // zero length, where t becomes 0 and the distance to a results.
  const double t = std::clamp(dot(p - a, e) / std::max(dot(e, e), 1e-24), 0.0, 1.0);
  return norm(p - (a + e * t));
}

}  // namespace

std::vector<std::pair<std::size_t, gebaeude::Item>> walls_of_storeys(
    const gebaeude::House& house, const std::vector<gebaeude::Item>& working, std::size_t first,
    std::size_t last) {
  std::vector<std::pair<std::size_t, gebaeude::Item>> out;
  out.reserve(4);
  for (std::size_t n = first; n <= last && n < house.levels.size(); ++n) {
    const auto& plan = house.levels[n].plan;
    // The active storey is read from the working list and so needs no stored plan. Other storeys
    // without a plan are skipped before the plan is dereferenced.
    if (n != house.active && !plan) continue;
    for (const gebaeude::Item& i : n == house.active ? working : plan->items)
      if (i.kind == gebaeude::Kind::wall) out.emplace_back(n, i);
  }
  return out;
}

double body_cut_area(const baukoerper::Body& body) {
  double area = 0;
  for (const baukoerper::Cut& c : body.cuts) area += (c.hi.x - c.lo.x) * (c.hi.y - c.lo.y);
  // The cuts are plan areas, so a pitched roof is divided by the cosine of its pitch in degrees:
  // 10 m² at 60° become 20 m².
  if (body.kind == baukoerper::BodyKind::roof) area /= std::cos(body.pitch * std::numbers::pi / 180);
  return area;
}

bool point_clear_of_mesh(const std::vector<Triangle3>& triangles, Point3 p, double d) {
  for (const auto& [a, b, c] : triangles) {
    const Point3 e1 = b - a, e2 = c - a, w = p - a;
    const double a11 = dot(e1, e1), a22 = dot(e2, e2), a12 = dot(e1, e2);
    const double denominator = a11 * a22 - a12 * a12;
    double distance = INFINITY;
    bool inside = false;
    // The denominator is the square of twice the triangle's area. Slivers near zero skip the
    // division and are measured by their edges. For corners (0,0,0), (1,0,0), (0,1,0) and the
    // point (0.25,0.25,2), s and t are 0.25 and the distance is 2.
    if (denominator > 1e-22) {
      const double b1 = dot(w, e1), b2 = dot(w, e2);
      const double s = (a22 * b1 - a12 * b2) / denominator, t = (a11 * b2 - a12 * b1) / denominator;
      if (s >= 0 && t >= 0 && s + t <= 1) {
        inside = true;
        distance = norm(p - (a + e1 * s + e2 * t));
      }
    }
    // When the foot of the perpendicular falls outside the triangle, the nearest point lies on one
    // of its edges.
    if (!inside)
      distance = std::min({edge_distance(p, a, b), edge_distance(p, b, c), edge_distance(p, c, a)});
    if (distance <= d) return false;
  }
  return true;
}

bool out_of_range_value(float x) {
  return !std::isfinite(x) || std::abs(x) > 2e7f;
}

std::string strand_label(std::size_t medium, std::uint32_t number) {
  static constexpr const char* media[] = {"Elektro",
                                          "Zuluft",
                                          "Abluft",
                                          "Überströmung",
                                          "Heizung VL",
                                          "Heizung RL",
                                          "Kühlung VL",
                                          "Kühlung RL",
                                          "Trinkwasser",
                                          "Abwasser"};
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return std::string(medium < std::size(media) ? media[medium] : "") + " " + digits;
}

std::string storey_plate_count_label(const gebaeude::House& house,
                                     const std::map<std::string, profil::Body>& bodies,
                                     const std::map<std::string, profil::Link>& links) {
  std::set<std::string> tools;
  for (const auto& [name, link] : links) tools.insert(link.tool);
  std::size_t slabs = 0;
  // Bodies used as a link's tool are left out of the slab count. Three storeys and two remaining
  // floor bodies give 3 + 1 + 2 = 6 plates, the 1 being the roof.
  for (const auto& [name, body] : bodies)
    if (body.purpose == profil::Purpose::floor && !tools.contains(name)) ++slabs;
  const std::size_t storeys = house.levels.size();
  return std::to_string(storeys) + " Geschosse   ·   " + std::to_string(storeys + 1 + slabs) + " Platten";
}

double stair_run_area_change(const stufen::Stair& first, const stufen::Stair& second) {
  return stair_run_length(second) * second.width - stair_run_length(first) * first.width;
}

}  // namespace ortval::bezug
