/*
 * Finds the roots by recursion on the derivative. Between neighbouring critical points a
 * polynomial is monotonic, so a sign change there brackets one root, which bisection then closes
 * in on. The degree falls with each level until a linear polynomial is solved directly.
 */
#include "Geometriekern/src/konstruktion_wurzeln/polynomial_roots.hpp"

#include <algorithm>
#include <cmath>

#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern::konstruktion {
namespace {

double horner(std::span<const double> c, double t) {
  double v = 0.0;
  for (std::size_t i = c.size(); i-- > 0;) v = v * t + c[i];
  return v;
}

// Needs values of opposite sign at lo and hi. The 55 halvings shrink a bracket of length 1 to
// about 3e-17.
double bisect(std::span<const double> c, double lo, double hi) {
  double p_lo = horner(c, lo);
  for (int i = 0; i < 55; ++i) {
    const double w = (lo + hi) / 2;
    const double p_w = horner(c, w);
    if (p_w == 0.0) return w;
    if ((p_w < 0.0) != (p_lo < 0.0)) {
      hi = w;
    } else {
      lo = w;
      p_lo = p_w;
    }
  }
  return (lo + hi) / 2;
}

}  // namespace

std::vector<double> find_polynomial_roots(std::span<const double> coefficients) {
  std::vector<double> roots;
  double m = 0.0;
  for (double c : coefficients) m = std::max(m, std::abs(c));
  // A NaN or infinite coefficient has no meaningful roots; it must not drive the bisection.
  for (double c : coefficients) {
    if (!std::isfinite(c)) return roots;
  }
  if (m == 0.0) return roots;
  std::size_t n = coefficients.size();
  while (n > 1 && std::abs(coefficients[n - 1]) <= m * 1e-16) --n;
  if (n <= 1) return roots;
  const auto c = coefficients.first(n);
  if (n == 2) {
    const double r = -c[0] / c[1];
    if (r >= 0.0 && r <= 1.0) roots.push_back(r);
    return roots;
  }

  std::vector<double> derivative(n - 1);
  // For 2 - 3t + t², stored as {2, -3, 1}, this gives {-3, 2}.
  for (std::size_t i = 0; i + 1 < n; ++i) derivative[i] = static_cast<double>(i + 1) * c[i + 1];
  std::vector<double> breaks = find_polynomial_roots(derivative);
  breaks.push_back(0.0);
  breaks.push_back(1.0);
  std::sort(breaks.begin(), breaks.end(), kurve::total_less);
  std::size_t kept = 0;
  for (double b : breaks) {
    // Compacts the sorted list in place, dropping breakpoints too close together to bracket
    // anything useful.
    if (kept > 0 && std::abs(b - breaks[kept - 1]) <= 2e-15) continue;
    breaks[kept++] = b;
  }
  breaks.resize(kept);

  std::vector<double> values(breaks.size());
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    values[i] = horner(c, breaks[i]);
    // A double root touches zero without a sign change, so it has to be caught at the breakpoint
    // itself.
    if (std::abs(values[i]) <= m * 2e-13) roots.push_back(breaks[i]);
  }
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const double pu = values[i];
    const double pv = values[i + 1];
    // An exact zero at either end was already taken as a breakpoint root.
    if (pu == 0.0 || pv == 0.0 || (pu < 0.0) == (pv < 0.0)) continue;
    roots.push_back(bisect(c, breaks[i], breaks[i + 1]));
  }
  return roots;
}

}  // namespace geometriekern::konstruktion
