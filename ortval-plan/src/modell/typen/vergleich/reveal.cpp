/*
 * Decides whether two plan rectangles overlap, after a height test that lets an opening at or
 * above the wall's top pass. Each item becomes a centre, a unit direction and two half sizes,
 * which are then compared axis by axis.
 */
#include "ortval-plan/src/modell/typen/vergleich/reveal.hpp"

#include <array>
#include <cmath>

namespace ortval::typen::vergleich {
namespace {

constexpr double tol_m = 1e-8;

struct Rect {
  double cx, cy;  // centre
  double ux, uy;  // unit direction
  double half_length, half_depth;
};

Rect rect_of(const gebaeude::Item& item, double depth) {
  const double dx = item.b.x - item.a.x, dy = item.b.y - item.a.y, len = std::hypot(dx, dy);
  return {(item.a.x + item.b.x) / 2, (item.a.y + item.b.y) / 2, dx / len, dy / len, len / 2, depth / 2};
}

double half_extent(const Rect& r, double kx, double ky) {
  // Half the rectangle's shadow on the axis: 2 m by 0.4 m lying along x gives 1 on the x axis and
  // 0.2 on the y axis.
  return r.half_length * std::fabs(r.ux * kx + r.uy * ky) + r.half_depth * std::fabs(-r.uy * kx + r.ux * ky);
}

}  // namespace

bool reveal_overlaps_wall(const gebaeude::Item& opening, const gebaeude::Item& wall, double depth) {
  if (opening.sill >= wall.height - tol_m) return false;
  const Rect a = rect_of(opening, depth), b = rect_of(wall, wall.thick);
  // Opposite sides share a normal, so two directions per rectangle are enough; one axis with a gap
  // already proves them apart.
  const std::array<std::array<double, 2>, 4> axes{{{a.ux, a.uy}, {-a.uy, a.ux}, {b.ux, b.uy}, {-b.uy, b.ux}}};
  for (const auto& [kx, ky] : axes) {
    const double gap = std::fabs((b.cx - a.cx) * kx + (b.cy - a.cy) * ky);
    // Written as the overlapping case, so a NaN from a point-like item finds no conflict.
    if (!(half_extent(a, kx, ky) + half_extent(b, kx, ky) - gap > tol_m)) return false;
  }
  return true;
}

}  // namespace ortval::typen::vergleich
