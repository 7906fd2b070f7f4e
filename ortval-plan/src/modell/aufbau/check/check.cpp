/*
 * Tests whether a build-up can be drawn, and derives a starting build-up from a wall thickness.
 * check_detail_dimensions looks at the build-up alone; check_detail_geometry runs it first and
 * then fits the result to the wall height and, for a window, the opening. The first violated rule
 * ends the check with its sentence.
 */
#include "ortval-plan/src/modell/aufbau/check/check.hpp"

#include "Bibliothek/src/library.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"

#include <algorithm>
#include <string>

namespace ortval::detail {

grundlage::Result<void> check_detail_dimensions(const Spec& s) {
  // A stored build-up carries its own copy of the library wall, so it is checked again here.
  if (s.catalogue)
    if (auto ok = bibliothek::check_library_wall(*s.catalogue); !ok) return ok;
  // Masonry and reinforced concrete are expressed by the concrete flag with no system, so a system
  // naming either, or one beside a set flag, would give the layer two descriptions.
  if (s.system) {
    bool contradicts = *s.system == CoreSystem::masonry || *s.system == CoreSystem::reinforced || s.concrete;
    if (contradicts) return grundlage::fail("Widersprüchliche Baustoffschlüssel in der Tragschicht.");
  }
  for (const DetailParameter& r : detail_parameters) {
    float v = s.*r.member;
    // Negated as a whole so that NaN, which fails both comparisons, is refused too.
    if (!(v >= r.min && v <= r.max))
      return grundlage::fail(std::string(r.label) + " liegt außerhalb des Zeichenbereichs " +
                             std::to_string(static_cast<int>(r.min)) + " bis " +
                             std::to_string(static_cast<int>(r.max)) + ".");
  }
  return {};
}

grundlage::Result<void> check_detail_geometry(const Spec& s, float wall_height,
                                              std::optional<std::pair<float, float>> opening) {
  if (auto ok = check_detail_dimensions(s); !ok) return ok;
  if (opening) {
    if (s.recess + s.frame + 10 > s.outside + s.insulation + s.core + s.inside)
      return grundlage::fail(
          "Der Rahmen ragt über die innere Bezugsebene. Einrückung oder Rahmentiefe anpassen.");
    if (s.glass >= s.frame)
      return grundlage::fail("Glaspaket und Rahmentiefe passen im Modell nicht zusammen.");
    // Written as "not above" so that an opening or wall height that is not a number fits nothing.
    const float frame_pair = (s.gap + 65) * 2;
    // The opening must be strictly larger: with a gap of 10 the pair takes 150, so 150 is refused
    // and 151 fits.
    if (!(opening->first > frame_pair) || !(opening->second > frame_pair))
      return grundlage::fail("Öffnung zu klein für die gezeichnete Rahmengeometrie.");
  }
  if (!(wall_height > s.slab + s.screed + s.impact + s.finish))
    return grundlage::fail("Bodenaufbau überschreitet die Wandhöhe.");
  return {};
}

grundlage::Result<void> layout_detail_geometry(const Spec& spec, const Basis& basis) {
  std::optional<std::pair<float, float>> opening;
  // A basis whose id equals its wall is the wall itself and has no opening to test.
  if (basis.id != basis.wall) opening = std::pair{basis.width, basis.height};
  return check_detail_geometry(spec, basis.wall_height, opening);
}

Spec template_spec_for_thickness(float thickness_mm) {
  Spec s;
  // Each step in f32 as written, so fractional thicknesses round the same way everywhere.
  const float x = std::clamp(thickness_mm - 10.0f - 15.0f, 140.0f, 580.0f);
  // Insulation ends up at no more than 260. A thickness of 365 gives x = 340, core 175 and
  // insulation 165; 545 gives x = 520, where x - 260 takes over with core 260 and insulation 260.
  s.core = std::max(x - 260.0f, std::clamp(x - 40.0f, 100.0f, 175.0f));
  s.insulation = x - s.core;
  // The upper bound equals x - 67, at least 73 since x starts at 140, so it stays above the lower
  // bound as std::clamp requires.
  s.recess = std::clamp(s.insulation + 10.0f - 15.0f, 20.0f, s.core + 25.0f + s.insulation - 82.0f - 10.0f);
  return s;
}

grundlage::Result<void> check_type_assembly(const typen::aufbau::Assembly& a) {
  const Spec s = spec_from_assembly(a);  // the standard detail
  if (auto ok = check_detail_dimensions(s); !ok) return ok;
  // A type has no opening or wall height yet, so only the frame depth is tested here.
  if (s.recess + s.frame + 10 > s.outside + s.insulation + s.core + s.inside)
    return grundlage::fail(
        "Der Fensterrahmen des Typs reicht über die innere Bezugsebene. Einrückung verringern.");
  return {};
}

}  // namespace ortval::detail
