#pragma once
// Random pairs of extruded star polygons (no holes) for the Boolean oracle and the benchmarks, and their
// plain text form: "n x y ... base height ox oy" per operand.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include "Geometriekern/src/verschneiden/prisma.hpp"

namespace geometriekern::verschneiden::testing {

// n corners at jittered angles around `centre`, radii in [r/2, r] (or all r when `convex`).
inline ProfileForm star_prism(std::mt19937_64& rng, int n, Point centre, double r, bool convex) {
  std::uniform_real_distribution<double> unit(0, 1);
  Path ring{{}, {}};
  const double phase = unit(rng) * 2 * std::numbers::pi;
  for (int i = 0; i < n; ++i) {
    const double a = phase + 2 * std::numbers::pi * (i + (convex ? 0.0 : 0.4 * unit(rng))) / n;
    const double rr = convex ? r : r * (0.5 + 0.5 * unit(rng));
    const Point p{centre.x + rr * std::cos(a), centre.y + rr * std::sin(a)};
    if (i == 0)
      ring.start = p;
    else
      ring.edges.push_back(Line{p});
  }
  ring.edges.push_back(Line{ring.start});
  const double base = centre.x * 1e-3 + unit(rng), height = 0.5 + 2 * unit(rng);
  return {{base, Extrude{height, {0.4 * (unit(rng) - 0.5), 0.4 * (unit(rng) - 0.5)}}}, {std::move(ring), {}}};
}

inline void write_prism(std::ostringstream& os, const ProfileForm& body) {
  char buf[128];
  const Path& ring = body.profile.outside;
  os << ring.edges.size();
  Point p = ring.start;
  for (const Edge& e : ring.edges) {
    std::snprintf(buf, sizeof buf, " %.17g %.17g", p.x, p.y);
    os << buf;
    p = edge_end(e);
  }
  const auto& ex = std::get<Extrude>(body.form.motion);
  std::snprintf(
      buf, sizeof buf, " %.17g %.17g %.17g %.17g", body.form.base, ex.height, ex.offset.x, ex.offset.y);
  os << buf;
}

}  // namespace geometriekern::verschneiden::testing
