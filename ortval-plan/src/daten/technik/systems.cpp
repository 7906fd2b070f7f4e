/*
 * Turns two positions and a node's bend into a polyline and measures it.
 */
#include "ortval-plan/src/daten/technik/systems.hpp"

#include <cmath>

namespace ortval::technik {
namespace {

// Drops zero-length steps, such as the corner of a leg that already runs along one axis.
void add(std::vector<gebaeude::Pt>& out, gebaeude::Pt p) {
  if (out.empty() || std::hypot(p.x - out.back().x, p.y - out.back().y) >= 1e-8) out.push_back(p);
}

// From (0,0) to (3,2), across turns at (3,0), down at (0,2), and direct adds only the end. With a
// via point, both legs turn this way.
void leg(std::vector<gebaeude::Pt>& out, gebaeude::Pt a, gebaeude::Pt b, Bend bend) {
  if (bend == Bend::across) add(out, {b.x, a.y});
  if (bend == Bend::down) add(out, {a.x, b.y});
  add(out, b);
}

}  // namespace

std::vector<gebaeude::Pt> route_points(gebaeude::Pt from, gebaeude::Pt to, const Node& node) {
  std::vector<gebaeude::Pt> out{from};
  if (node.via) {
    leg(out, from, *node.via, node.bend);
    leg(out, *node.via, to, node.bend);
  } else {
    leg(out, from, to, node.bend);
  }
  return out;
}

double route_length(const std::vector<gebaeude::Pt>& points) {
  double sum = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    sum += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return sum;
}

}  // namespace ortval::technik
