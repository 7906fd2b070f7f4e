/*
 * Converts a build-up between the shared Assembly of a component type and the Spec of one wall,
 * and measures, labels and compares it. A library wall travels with the record as its catalogue,
 * but on the way back to an Assembly it is kept only if match_library_entry still finds all four
 * layers unchanged. Editing one thickness is therefore enough to cut the link.
 */
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"

#include <cmath>
#include <cstdio>

#include "Bibliothek/src/library.hpp"
#include "Grundlage/text/decimal.hpp"

namespace ortval::detail {

void apply_assembly_to_spec(const Assembly& a, Spec& s) {
  s.catalogue = a.catalogue;
  s.concrete = a.material == CoreSystem::reinforced;
  // Masonry and reinforced concrete leave system empty and differ only in the concrete flag; the
  // other cores are stored in system itself.
  if (a.material == CoreSystem::masonry || a.material == CoreSystem::reinforced) {
    s.system.reset();
  } else {
    s.system = a.material;
  }
  s.wood = a.wood;
  s.outside = a.outside;
  s.insulation = a.insulation;
  s.core = a.core;
  s.inside = a.inside;
  s.recess = a.recess;
  s.gap = a.gap;
  s.overlap = a.overlap;
}

Spec spec_from_assembly(const Assembly& a) {
  Spec s;
  apply_assembly_to_spec(a, s);
  return s;
}

Assembly assembly_from_spec(const Spec& s) {
  Assembly a;
  a.material = core_system(s);
  a.wood = s.wood;
  a.outside = s.outside;
  a.insulation = s.insulation;
  a.core = s.core;
  a.inside = s.inside;
  a.recess = s.recess;
  a.gap = s.gap;
  a.overlap = s.overlap;
  if (match_library_entry(s)) a.catalogue = s.catalogue;
  return a;
}

double assembly_thickness(const Assembly& a) {
  Spec s = spec_from_assembly(a);
  float total = s.insulation + (s.core + (s.inside + s.outside));
  return total;
}

std::string_view core_role(CoreSystem system) {
  switch (system) {
    case CoreSystem::masonry:
      return "MASONRY";
    case CoreSystem::reinforced:
      return "REINFORCED_CONCRETE";
    case CoreSystem::clt:
      return "CLT";
    case CoreSystem::steel_frame:
      return "STEEL_STUD_WALL";
    case CoreSystem::timber_composite:
      return "TIMBER_CONCRETE_COMPOSITE";
  }
  // A value outside the five systems ends here with an empty role.
  return {};
}

const bibliothek::Entry* match_library_entry(const Spec& s) {
  // The result points at the entry the spec refers to, not at a copy, so it must not outlive it.
  if (!s.catalogue) return nullptr;
  const bibliothek::Entry& e = *s.catalogue;
  if (!bibliothek::check_library_wall(e)) return nullptr;
  const float mine[4] = {s.outside, s.insulation, s.core, s.inside};
  const std::string_view roles[4] = {"EXTERIOR_RENDER",
                                     s.wood ? "WOOD_FIBRE" : "MINERAL_WOOL",
                                     core_role(core_system(s)),
                                     "INTERIOR_PLASTER"};
  // Layers run from outside to inside in both arrays. Thicknesses must be equal without tolerance,
  // and a NaN matches nothing because the comparison is negated.
  for (std::size_t n = 0; n < 4; ++n)
    if (e.materials[n].role != roles[n] || !(mine[n] == e.wall.mm[n])) return nullptr;
  return &e;
}

std::string describe_spec(const Spec& s) {
  double total = s.inside + s.outside + s.core + s.insulation;
  return std::string(typen::aufbau::core_label(core_system(s))) + " · " + format_millimetres(total) + " mm";
}

std::string format_millimetres(double value) {
  return grundlage::text::decimal_comma(value, 3, grundlage::text::Zeros::trim);
}

}  // namespace ortval::detail
