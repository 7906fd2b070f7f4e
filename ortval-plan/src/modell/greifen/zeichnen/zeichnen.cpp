/*
 * Picks a round bar length for a view's scale and words it in millimetres or metres.
 */
#include "ortval-plan/src/modell/greifen/zeichnen/zeichnen.hpp"

#include <cmath>

#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"

namespace ortval::greifen {

double scale_bar_length(double s) {
  if (!(s > 0) || !std::isfinite(s)) return 0;
  // At 20 px per metre, 87 / 20 gives c = 1; 5 m would need 100 px, so the bar is 2 m at 40 px.
  const double c = std::pow(10.0, std::floor(std::log10(87 / s)));
  if (5 * c * s <= 96) return 5 * c;
  if (2 * c * s <= 96) return 2 * c;
  return c;
}

std::string scale_bar_caption(double metres) {
  return metres < 1 ? profil::skizze::format_trimmed_decimal(metres * 1000, 3) + " mm"
                    : profilbau::format_metres(metres);
}

}  // namespace ortval::greifen
