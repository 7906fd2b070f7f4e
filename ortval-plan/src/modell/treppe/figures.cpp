/*
 * Works out how many treads may lie under the slab and what a stair opening leaves of slab
 * concrete and storey volume. Both quantities share storey_areas, so outline and opening are
 * measured alike and differ only in the height they are multiplied by.
 */
#include "ortval-plan/src/modell/treppe/figures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::treppe {

grundlage::Result<std::int64_t> fit_covered_steps(stufen::Stair& stair, const gebaeude::House& house,
                                                  double target) {
  if (!(stair.lower + 1 < house.levels.size()) || !(target >= 1.0 && target <= 4.5))
    return grundlage::fail("Höhenziel im Zeichenbereich 1,00 bis 4,50 m angeben.");
  const double clear = house.levels[stair.lower].clear;
  const double r = bezug::stair_riser_height(stair, house);
  // With 2.60 m clear, a target of 2.10 m and risers of 0.175 m, 0.5 / 0.175 = 2.86 gives 2
  // treads. The 1e-9 keeps an exact fit from falling one short through rounding.
  const double q = std::floor((clear - target + 1e-9) / r);
  // A NaN quotient (no risers, no clear height) is no count at all.
  if (!(q >= 0)) {
    if (q < 0) return grundlage::fail("Der Zielwert ist größer als die lichte Höhe der unteren Ebene.");
    return grundlage::fail("Höhenziel im Zeichenbereich 1,00 bis 4,50 m angeben.");
  }
  constexpr double top = 9.2e18;
  // Converting a double beyond the int64 range is undefined, so large and infinite quotients are
  // cut off first.
  const std::int64_t k = q >= top ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(q);
  const std::uint64_t rises = stair.rises;
  // The test for 2 keeps the unsigned subtraction from wrapping round.
  const std::uint64_t cap = rises >= 2 ? rises - 2 : 0;
  stair.covered = std::min<std::uint64_t>(static_cast<std::uint64_t>(k), cap);
  return k;
}

grundlage::Result<stufen::Stair> recompute_stair(const stufen::Stair& stair, const gebaeude::House& house,
                                                 std::uint64_t rises, double headroom) {
  stufen::Stair out = stair;
  out.rises = rises;
  if (auto fitted = fit_covered_steps(out, house, headroom); !fitted) return std::unexpected(fitted.error());
  return out;
}

double stair_opening_area(const gebaeude::House& house, std::size_t n) {
  const auto box = bezug::stair_opening_rect(house, n);
  return box ? std::abs(box->max_x - box->min_x) * std::abs(box->max_y - box->min_y) : 0.0;
}

namespace {

// The outline area of storey s and the opening area of the first stair that arrives on it from below.
struct StoreyAreas {
  double outline{}, opening{};
};
StoreyAreas storey_areas(const gebaeude::House& house, std::size_t s) {
  // The absolute value makes the result independent of the direction in which the outline is
  // drawn.
  return {std::abs(platte::polygon_signed_area(house.levels[s].plate.outline)), stair_opening_area(house, s)};
}

}  // namespace

double slab_net_concrete(const gebaeude::House& house, std::size_t s) {
  if (s >= house.levels.size()) return 0.0;
  const StoreyAreas a = storey_areas(house, s);
  const double t = house.levels[s].plate.slab;
  return a.outline * t - a.opening * t;
}

double storey_net_volume(const gebaeude::House& house, std::size_t s) {
  if (s >= house.levels.size()) return 0.0;
  const StoreyAreas a = storey_areas(house, s);
  const double h = house.levels[s].clear;
  return a.outline * h - a.opening * h;
}

}  // namespace ortval::treppe
