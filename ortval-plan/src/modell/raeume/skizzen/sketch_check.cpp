/*
 * Checks a project's sketches as a whole and stops at the first failure, which is returned as a
 * message. The cheap totals come first, then the storey references, and last the costlier rules of
 * the single drawings. Both functions only read the sketches and the book.
 */
#include "ortval-plan/src/modell/raeume/skizzen/sketch_check.hpp"

#include "Geometriekern/src/profil/profil.hpp"
#include "ortval-plan/src/daten/grund/key.hpp"
#include "ortval-plan/src/daten/profil/auftrag/ursprung.hpp"
#include "ortval-plan/src/daten/profil/skizze/pruefung.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::raeume {

grundlage::Result<void> check_sketch_storey_refs(const std::map<std::string, profil::Drawing>& sketches,
                                                 const projekt::Book& model) {
  const std::size_t storeys = gebaeude::storey_count(model);
  // The floor is a token resolved through the model's identities, so it has to lead to one of the
  // storeys the model has now.
  for (const auto& [key, sketch] : sketches)
    if (!identitaet::storey_index_for_token(sketch.floor, model.identities, storeys))
      return grundlage::fail(
          sketch.title + " verweist auf ein fehlendes Geschoss. Profil vorher verschieben oder entfernen.");
  return {};
}

grundlage::Result<void> check_profile_sketches(const std::map<std::string, profil::Drawing>& sketches,
                                               const projekt::Book& model) {
  constexpr const char* limit = "Grenze für Konstruktionen in dieser Projektversion erreicht.";
  if (sketches.size() > max_profile_sketches) return grundlage::fail(limit);
  std::size_t edges = 0;
  // Edges are summed over the rings of all sketches, so the limit holds for the project and not
  // for one drawing. Exactly 250000 edges still pass.
  for (const auto& [key, sketch] : sketches)
    for (const auto& ring : geometriekern::profil::iterate_profile_rings(sketch.shape))
      edges += ring.edges.size();
  if (edges > max_profile_sketch_edges) return grundlage::fail(limit);
  if (auto ok = check_sketch_storey_refs(sketches, model); !ok) return ok;
  // Sketch by sketch: its key, then its own rules (name, height, geometry).
  for (const auto& [key, sketch] : sketches) {
    if (!grund::is_record_key(key)) return grundlage::fail("Ungültige Kennung der Konstruktionskurve.");
    // A drawing made from an order keeps that order only while the order still yields it.
    if (auto check = profil::skizze::validate_drawing(sketch, profil::check_order_origin); !check)
      return std::unexpected(check.error());
  }
  return {};
}

}  // namespace ortval::raeume
