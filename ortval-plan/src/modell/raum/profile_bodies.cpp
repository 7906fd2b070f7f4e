/*
 * Turns the model's links and solids into coloured triangles in two passes. The first evaluates
 * the links and notes the key of each body they use; the second places and meshes the solids whose
 * keys were not noted, so the passes cannot be swapped. Both spread the storeys by the same step
 * and append to one list.
 */
#include "ortval-plan/src/modell/raum/profile_bodies.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/placement.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"

namespace ortval::raum {
namespace {

// A purpose without a case of its own falls through to the last colour.
Rgb purpose_colour(profil::Purpose purpose) {
  switch (purpose) {
    case profil::Purpose::custom:
      return {130, 178, 183};
    case profil::Purpose::floor:
      return {206, 154, 104};
  }
  return {81, 147, 168};
}

// The inner faces of a body's holes.
constexpr Rgb hole_colour{75, 109, 128};

void add_face(std::vector<SolidFace>& out, const std::array<geometriekern::Point3, 3>& p, double dz,
              Rgb colour) {
  SolidFace f;
  for (std::size_t i = 0; i < 3; ++i) f.corners[i] = {p[i].x, p[i].y, p[i].z + dz};
  f.colour = colour;
  out.push_back(f);
}

}  // namespace

std::vector<SolidFace> mesh_profile_bodies(const projekt::Book& model, double gap,
                                           std::optional<std::size_t> only_storey) {
  std::vector<SolidFace> out;
  // A negative gap counts as 0, so storeys are never pushed into each other. With gap 2.5, storey
  // 2 rises by 5.0.
  const double step = std::max(gap, 0.0);
  // A body that a link uses is drawn as the link's result, or not at all when the link fails.
  std::set<std::string> linked;
  for (const auto& [key, link] : model.cuts) {
    // Noted ahead of the evaluation and the storey filter, so a used body stays out of the second
    // pass even when the link's result lies on another storey.
    linked.insert(link.tool);
    linked.insert(link.targets.begin(), link.targets.end());
    const auto result = profilbau::evaluate_body_link(link, model);
    if (!result) continue;
    for (const profilbau::TargetResult& target : result->targets) {
      if (only_storey && target.storey_index != *only_storey) continue;
      // Only the storey spread is added here; the second pass also adds the placement's elevation.
      const double dz = double(target.storey_index) * step;
      for (const geometriekern::Facet& facet : target.solid.faces)
        add_face(out,
                 geometriekern::verschneiden::facet_corners(target.solid, facet),
                 dz,
                 facet.source.tool ? kShaftColour : kLinkResultColour);
    }
  }
  for (const auto& [key, body] : model.solids) {
    if (linked.contains(key)) continue;
    const auto placed = bezug::place_body_solid(model, body);
    // Filtering before meshing spares the work for bodies of other storeys.
    if (!placed || (only_storey && placed->storey != *only_storey)) continue;
    const auto mesh = geometriekern::koerper::mesh_form(
        placed->solid.checked, profilbau::kChordTolerance, profilbau::kBodyPieceBudget);
    if (!mesh) continue;
    // The mesh stands on the form's own base; the sketch's storey lifts it to project heights.
    const double dz = placed->elevation + double(placed->storey) * step;
    const Rgb colour = purpose_colour(body.purpose);
    for (const auto& t : mesh->triangles)
      add_face(out,
               geometriekern::koerper::triangle_corners(*mesh, t),
               dz,
               t.part.kind == geometriekern::koerper::MeshPartKind::Hole ? hole_colour : colour);
  }
  return out;
}

}  // namespace ortval::raum
