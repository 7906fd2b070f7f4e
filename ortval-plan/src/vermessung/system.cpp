/*
 * Carries survey points from local coordinates into the grid, measures how far a pair misses its
 * grid point, and writes pairs as semicolon-separated text. Residuals go through the same
 * placement as the points themselves.
 */
#include "ortval-plan/src/vermessung/system.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "Grundlage/json/writer.hpp"

namespace ortval::vermessung {
namespace {

std::string_view role_word(PairRole role) {
  return role == PairRole::tie ? "Pass" : "Kontrolle";
}

}  // namespace

// The turn also mirrors, as local Y runs against grid Y. At angle 0 and scale 1 an offset of (2,
// 3) becomes (+2, -3), at 90 degrees (+3, +2). Height is shifted but not scaled.
Triple place_in_grid(const Placement& pl, const Triple& p) {
  double a = pl.angle * std::numbers::pi / 180.0;
  double c = std::cos(a), s = std::sin(a);
  double dx = p[0] - pl.local[0], dy = p[1] - pl.local[1];
  return {pl.grid[0] + pl.scale * (dx * c + dy * s),
          pl.grid[1] + pl.scale * (dx * s - dy * c),
          pl.grid[2] + (p[2] - pl.local[2])};
}

Triple pair_residual_mm(const Placement& placement, const Pair& pair) {
  Triple g = place_in_grid(placement, pair.local);
  return {(g[0] - pair.grid[0]) * 1000.0, (g[1] - pair.grid[1]) * 1000.0, (g[2] - pair.grid[2]) * 1000.0};
}

std::string point_pair_list(const std::vector<Pair>& pairs) {
  std::string out = "Name;Art;X_B_m;Y_B_m;Z_B_m;X_A_m;Y_A_m;Z_A_m\r\n";
  for (const Pair& p : pairs) {
    out += p.name;
    out += ';';
    out += role_word(p.role);
    for (const Triple* t : {&p.local, &p.grid})
      for (double v : *t) {
        // A double can print 309 digits before the point; with sign, separator and decimals that
        // still fits.
        char buf[400];
        std::snprintf(buf, sizeof buf, ";%.10f", v);
        out += buf;
      }
    out += "\r\n";
  }
  return out;
}

std::string point_pair_line(const Pair& p) {
  std::string out = p.name;
  out += ';';
  out += role_word(p.role);
  for (const Triple* t : {&p.local, &p.grid})
    for (double v : *t) {
      char buf[32];
      out += ';';
      out.append(buf, grundlage::json::format_f64(buf, v));
    }
  return out;
}

}  // namespace ortval::vermessung
