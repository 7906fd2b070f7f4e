/*
 * Sums layer resistances into a U-value and, with a strip, weights two such paths by area.
 */
#include "ortval-study/src/engine/thermal/build_up.hpp"

namespace studie::engine {

double reference_u_value(const records::Fabric& fabric, double extra_mm) {
  const auto resistance = [&](std::size_t replaced, double lambda) {
    double r = 0;
    for (std::size_t m = 0; m < fabric.layers.size(); ++m)
      r += fabric.layers[m].mm / ((m == replaced ? lambda : fabric.layers[m].conductivity) * 1000);
    return r;
  };
  const double last = fabric.layers.empty() ? 1.0 : fabric.layers.back().conductivity;
  const double rest = fabric.rsi + fabric.rse + extra_mm * 0.001 / last;
  // An index equal to the layer count replaces no layer, so this is the undisturbed path; the
  // strip path swaps in its own conductivity.
  double u = 1 / (resistance(fabric.layers.size(), 0) + rest);
  if (const auto& s = fabric.strip) {
    const double f = s->fraction;
    u = (1 - f) * u + f / (rest + resistance(s->layer, s->conductivity));
  }
  return u;
}

}  // namespace studie::engine
