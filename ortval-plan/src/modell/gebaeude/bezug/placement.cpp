/*
 * Resolves a profile body to a storey and an absolute height by following the chain from body to
 * sketch to storey. Each link can fail with its own message, which is handed up unchanged. Solids
 * come in two forms: place_body_solid leaves the solid on its own base and reports the storey
 * elevation beside it, while build_placed_solids puts the elevation into the geometry. The
 * comparison functions resolve the same name in two models and compare the outcomes.
 */
#include "ortval-plan/src/modell/gebaeude/bezug/placement.hpp"

#include "Geometriekern/src/verschneiden/prisma.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

namespace ortval::bezug {

std::optional<std::size_t> sketch_storey(const projekt::Book& model, const profil::Drawing& sketch) {
  // Without a house the model counts as a single storey, and resolve_sketch_storey then gives it
  // elevation 0.
  const std::size_t storeys = model.house ? model.house->levels.size() : 1;
  return identitaet::storey_index_for_token(sketch.floor, model.identities, storeys);
}

grundlage::Result<SketchStorey> resolve_sketch_storey(const projekt::Book& model,
                                                      const profil::Drawing& sketch) {
  auto n = sketch_storey(model, sketch);
  if (!n) return grundlage::fail("Das Geschoss des Querschnitts fehlt.");
  return SketchStorey{*n, model.house ? storey_elevation(*model.house, *n) : 0.0};
}

grundlage::Result<double> sketch_elevation(const projekt::Book& model, const profil::Drawing& sketch) {
  auto storey = resolve_sketch_storey(model, sketch);
  if (!storey) return std::unexpected(storey.error());
  return storey->elevation;
}

grundlage::Result<BodyPlacement> resolve_body_placement(const projekt::Book& model, const std::string& name) {
  auto body = model.solids.find(name);
  if (body == model.solids.end())
    return grundlage::fail("Der gewählte Profilkörper fehlt. Bitte die Verknüpfung zuerst lösen.");
  auto sketch = model.sketches.find(body->second.sketch);
  if (sketch == model.sketches.end()) return grundlage::fail("Das Quellprofil fehlt.");
  auto storey = resolve_sketch_storey(model, sketch->second);
  if (!storey) return std::unexpected(storey.error());
  // A storey at 2.8 and a form base of 0.1 give a base of 2.9, measured from project zero.
  return BodyPlacement{storey->storey,
                       body->second.form.motion,
                       storey->elevation + body->second.form.base,
                       sketch->second.shape};
}

grundlage::Result<StoreySolid> place_body_solid(const projekt::Book& model, const profil::Body& body) {
  // The solid is built before the sketch is looked up here, so a failure of the builder is
  // reported first. The storey elevation is not part of the result's geometry, and a caller that
  // needs absolute height must add it.
  auto solid = profilbau::build_body_solid(body, model.sketches);
  if (!solid) return std::unexpected(solid.error());
  auto sketch = model.sketches.find(body.sketch);
  if (sketch == model.sketches.end()) return grundlage::fail("Das Quellprofil fehlt.");
  auto storey = resolve_sketch_storey(model, sketch->second);
  if (!storey) return std::unexpected(storey.error());
  return StoreySolid{storey->storey, storey->elevation, std::move(*solid)};
}

PlacementResult<std::vector<PlacedSolid>> build_placed_solids(const projekt::Book& model,
                                                              const std::vector<std::string>& names) {
  std::vector<PlacedSolid> out;
  out.reserve(names.size());
  for (const std::string& name : names) {
    auto placement = resolve_body_placement(model, name);
    if (!placement) return std::unexpected(PlacementFailure{placement.error()});
    // The form is rebuilt with the absolute base in place of the body's own. Adding the storey
    // elevation to these solids again would count it twice.
    auto solid = geometriekern::verschneiden::build_solid_from_form(
        {geometriekern::Form{placement->base, placement->motion}, placement->shape});
    if (!solid) return std::unexpected(PlacementFailure{solid.error()});
    // The placement is moved out only now, because the solid was built from its base, motion and
    // shape.
    out.push_back({name, std::move(*placement), std::move(*solid)});
  }
  return out;
}

bool body_placement_changed(const projekt::Book& a, const projekt::Book& b, const std::string& name) {
  auto pa = resolve_body_placement(a, name);
  auto pb = resolve_body_placement(b, name);
  if (pa.has_value() != pb.has_value()) return true;
  // Unresolved in both models counts as unchanged, whatever the two reasons were.
  if (!pa) return false;
  // Motion and shape are not compared, so a body that was only reshaped or given another motion on
  // the same base is reported as unchanged.
  return pa->storey != pb->storey || !(pa->base == pb->base);
}

bool any_body_placement_changed(const projekt::Book& a, const projekt::Book& b,
                                const std::vector<std::string>& names,
                                const std::optional<std::string>& further) {
  for (const auto& n : names)
    if (body_placement_changed(a, b, n)) return true;
  return further && body_placement_changed(a, b, *further);
}

}  // namespace ortval::bezug
