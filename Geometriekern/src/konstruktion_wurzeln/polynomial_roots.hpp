#pragma once
// Real roots in [0, 1] of a polynomial; shared by the intersections and the nearest-point search.
#include <span>
#include <vector>

namespace geometriekern::konstruktion {

// Coefficients lowest degree first. Leading terms at most 1e-16 of the largest are dropped; breakpoint
// roots (|p| ≤ 2e-13 of the largest coefficient, tangencies) come first in ascending order, then bisected
// sign changes in ascending order, so near-equal values can appear twice. Non-finite input gives none.
std::vector<double> find_polynomial_roots(std::span<const double> coefficients);

}  // namespace geometriekern::konstruktion
