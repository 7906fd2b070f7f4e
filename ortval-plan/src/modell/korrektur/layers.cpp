#include "ortval-plan/src/modell/korrektur/layers.hpp"

#include <cmath>
#include <cstdio>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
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
  // The detail values as the detail editor lays them out: the wall's record with its storey's floor.
  if (model.walls.contains(wall->wall)) {
    const detail::Spec s = detail::lookup_detail_record(model, *wall);
    if (auto ok = detail::layout_detail_geometry(s, *wall); !ok) return ok;
    const double layers = double(s.outside) + double(s.insulation) + double(s.core) + double(s.inside);
    if (!(std::fabs(layers - double(wall->thickness)) <= 0.01))
      return grundlage::fail("Der Schichtaufbau passt nicht zur Dicke von " + object_label(*wall) + ".");
  }
  // The corrected window and the windows of the wall that carry a detail of their own, each in its opening.
  for (const gebaeude::Item& m : wall->members) {
    if (m.kind != gebaeude::Kind::window) continue;
    if (!model.windows.contains(m.id) && m.id != opening.id) continue;
    auto basis = gebaeude::wall_figures(items, m.id);
    if (!basis) return grundlage::fail("Fenster fehlt.");
    if (auto ok = detail::layout_detail_geometry(detail::lookup_detail_record(model, *basis), *basis); !ok)
      return grundlage::fail(object_label(*basis) + " · " + ok.error().text);
  }
  return {};
}

}  // namespace ortval::korrektur
