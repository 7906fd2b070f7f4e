/*
 * Converts metres to integer micrometres, so that positions can be compared exactly.
 */
#include "ortval-plan/src/daten/aufmass/observation.hpp"

#include <cmath>
#include <limits>

namespace ortval::aufmass {

std::int64_t micrometres(double metres) {
  double v = std::round(metres * 1e6);
  if (std::isnan(v)) return 0;
  // Both limits, infinities included, are handled before the cast, which is undefined for values
  // out of range.
  if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(v);
}

}  // namespace ortval::aufmass
