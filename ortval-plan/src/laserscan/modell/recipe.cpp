#include "ortval-plan/src/laserscan/modell/recipe.hpp"

#include <cmath>
#include <numbers>

namespace ortval::laserscan::modell {

Pt place_scan_point(const Transform& t, double x, double y) {
  double a = t.angle * std::numbers::pi / 180.0;
  double c = std::cos(a), s = std::sin(a);
  double dx = x - t.origin[0], dy = y - t.origin[1];
  return {t.at.x + t.scale * (dx * c - dy * s), t.at.y + t.scale * (-dx * s - dy * c)};
}

grundlage::Result<void> check_scan_transform(const Transform& t) {
  auto within = [](double v, double limit) { return std::abs(v) <= limit; };  // false for NaN
  bool sound = t.scale >= 0.9 && t.scale <= 1.12 && within(t.at.x, 1e5) && within(t.at.y, 1e5) &&
               within(t.origin[0], 1e9) && within(t.origin[1], 1e9) && within(t.z, 1e9) &&
               within(t.angle, 360);
  if (!sound) return grundlage::fail("Lage oder Bezug außerhalb des Zeichenbereichs. Lokalen Bezug prüfen.");
  return {};
}

}  // namespace ortval::laserscan::modell
