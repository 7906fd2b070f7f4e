#include "ortval-plan/src/modell/korrektur/layers.hpp"

#include <cmath>
#include <cstdio>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"

namespace ortval::korrektur {

std::string object_label(const detail::Basis& basis) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s-%02u", basis.id == basis.wall ? "W" : "F", basis.id);
  return buf;
}

grundlage::Result<void> check_layer_thickness(const gebaeude::Items& items, const projekt::Book& model,
                                              const gebaeude::Item& opening) {
  auto wall = gebaeude::wall_figures(items, opening.host);
  if (!wall || wall->id != wall->wall) return grundlage::fail("Bezugswand fehlt.");
  if (auto own = model.walls.find(wall->wall); own != model.walls.end()) {
    const detail::Spec& s = own->second;
    if (auto ok = detail::check_detail_dimensions(s); !ok) return ok;
    const double layers = double(s.outside) + double(s.insulation) + double(s.core) + double(s.inside);
    if (!(std::fabs(layers - double(wall->thickness)) <= 0.01))
      return grundlage::fail("Der Schichtaufbau passt nicht zur Dicke von " + object_label(*wall) + ".");
  }
  // The windows of the wall that carry a detail of their own.
  for (const gebaeude::Item& m : wall->members) {
    if (m.kind != gebaeude::Kind::window) continue;
    auto own = model.windows.find(m.id);
    if (own == model.windows.end() && m.id != opening.id) continue;
    auto basis = gebaeude::wall_figures(items, m.id);
    if (!basis) return grundlage::fail("Fenster fehlt.");
    if (own == model.windows.end()) continue;
    if (auto ok = detail::check_detail_dimensions(own->second); !ok)
      return grundlage::fail(object_label(*basis) + " · " + ok.error().text);
  }
  return {};
}

}  // namespace ortval::korrektur
