/*
 * Condenses the build-up of one wall, stored under its id or derived from its thickness, into a
 * small record for drawing.
 */
#include "ortval-plan/src/modell/ebenen/schichten/layer_record.hpp"

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"

namespace ortval::schichten {

std::optional<WallLayerRecord> wall_layer_record(const gebaeude::Item& wall, const projekt::Book& model) {
  if (wall.kind != gebaeude::Kind::wall) return std::nullopt;
  auto stored = model.walls.find(wall.id);
  const detail::Spec s = stored != model.walls.end()
                             ? stored->second
                             : detail::template_spec_for_thickness(static_cast<float>(wall.thick * 1000));
  WallLayerRecord r;
  r.thickness_mm = {s.outside, s.insulation, s.core, s.inside};
  r.insulation_variant = s.wood;
  r.core_from_system = s.system.has_value();
  // Class 0 stands both for system value 0 and for a core with neither system nor concrete;
  // core_from_system tells them apart.
  r.core_class = s.system ? std::uint8_t(*s.system) : s.concrete ? 5 : 0;
  return r;
}

}  // namespace ortval::schichten
