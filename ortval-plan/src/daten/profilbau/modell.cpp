/*
 * Builds the solid of a profile body from its drawings and tests whether the bodies of a model
 * hold. Work on a stored body goes through build_body_solid, which resolves the cross-section and
 * the optional guide by key; body_quantities takes only the numbers from it, while
 * mesh_profile_body adds the body's own rules and a piece limit. The change check and the
 * whole-model check run over the bodies with a shared budget that shrinks with each mesh, and stop
 * at the first error.
 */
#include "ortval-plan/src/daten/profilbau/modell.hpp"

#include <algorithm>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/grund/key.hpp"
#include "ortval-plan/src/daten/profilbau/auftrag/auftrag.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"

namespace ortval::profilbau {
namespace {

using grundlage::fail;

bool uses(const profil::Body& b, const std::string& key) {
  return b.sketch == key || (b.guide && *b.guide == key);
}

}  // namespace

grundlage::Result<double> form_volume(const geometriekern::Profile& profile,
                                      const geometriekern::Form& form) {
  // The nullptr stands for no guide. Only the volume leaves the function, so `profile` need not
  // outlive the call.
  auto checked = geometriekern::koerper::check_form(profile, form, nullptr);
  if (!checked) return fail(describe_geometry_error(checked.error()));
  return checked->quantities.volume;
}

grundlage::Result<const profil::Drawing*> find_body_sketch(const profil::Body& body,
                                                           const Sketches& drawings) {
  const auto sketch = drawings.find(body.sketch);
  if (sketch == drawings.end()) return fail("Das Quellprofil fehlt.");
  // The pointer leads into the map, so it is valid only while that entry stays there.
  return &sketch->second;
}

grundlage::Result<BodySolid> build_body_solid(const profil::Body& body, const Sketches& sketches) {
  const auto found = find_body_sketch(body, sketches);
  if (!found) return std::unexpected(found.error());
  const profil::Drawing& section = **found;
  const auto& outside = section.shape.outside;
  // Empty is tested first, since back() needs an element. Closed means that the last edge ends
  // exactly on the start point; there is no tolerance.
  if (outside.edges.empty() || geometriekern::edge_end(outside.edges.back()) != outside.start)
    return fail("Die Außenkontur des Querschnitts schließen.");
  std::optional<geometriekern::Path> guide;
  if (body.guide) {
    if (*body.guide == body.sketch) return fail("Querschnitt und Leitweg getrennt zeichnen.");
    const auto g = sketches.find(*body.guide);
    if (g == sketches.end()) return fail("Der Leitweg fehlt.");
    if (g->second.floor != section.floor)
      return fail("Querschnitt und Leitweg müssen im selben Geschoss liegen.");
    if (!g->second.shape.holes.empty()) return fail("Der Leitweg muss eine einzelne offene Kurve sein.");
    guide = g->second.shape.outside;
  }
  // The section is copied to the heap before the check, because the checked form will point to it.
  // A pointer into the map would dangle once the drawing is removed.
  BodySolid solid{std::make_shared<const geometriekern::Profile>(section.shape), {}};
  auto checked = geometriekern::koerper::check_form(*solid.profile, body.form, guide ? &*guide : nullptr);
  if (!checked) return fail(describe_geometry_error(checked.error()));
  solid.checked = std::move(*checked);
  return solid;
}

grundlage::Result<geometriekern::Quantities> body_quantities(const profil::Body& body,
                                                             const Sketches& sketches) {
  auto solid = build_body_solid(body, sketches);
  if (!solid) return std::unexpected(solid.error());
  return solid->checked.quantities;
}

grundlage::Result<MeshedBody> mesh_profile_body(const profil::Body& body, const Sketches& sketches,
                                                std::size_t budget) {
  // Rules that need no geometry come first, so a wrong purpose, name or origin is reported before
  // the solid and the mesh are computed.
  if (body.purpose == profil::Purpose::floor &&
      !std::holds_alternative<geometriekern::Extrude>(body.form.motion))
    return fail("Eine Geschossdecke benötigt eine Extrusion. Für andere Formen „Freier Körper“ wählen.");
  if (!grundlage::text::is_line_text(body.name, 80))
    return fail("Einen Bauteilnamen mit bis zu 80 Zeichen wählen.");
  if (body.origin)
    if (auto ok = verify_body_origin(*body.origin); !ok) return std::unexpected(ok.error());
  auto solid = build_body_solid(body, sketches);
  if (!solid) return std::unexpected(solid.error());
  auto mesh =
      geometriekern::koerper::mesh_form(solid->checked, kChordTolerance, std::min(budget, kBodyPieceBudget));
  if (!mesh) return fail(describe_geometry_error(mesh.error()));
  return MeshedBody{solid->checked.quantities, mesh->triangles.size()};
}

grundlage::Result<std::vector<std::string>> check_profile_change_against_bodies(
    const Solids& solids, const Sketches& sketches, const std::string& key,
    const std::optional<profil::Drawing>& after) {
  std::vector<std::string> lines;
  bool any = false;
  for (const auto& [_, b] : solids) any = any || uses(b, key);
  if (!any) return lines;
  // Only the working copy takes the new drawing. A body using it as section or guide is meshed
  // against the new state, while `sketches` still gives the old volume.
  Sketches working = sketches;
  if (after) working[key] = *after;
  std::size_t budget = kProfileChangeBudget;
  const auto old = sketches.find(key);
  for (const auto& [_, body] : solids) {
    if (!uses(body, key)) continue;
    const std::string name = body.name + " · ";
    if (!after)
      return fail(name + "Dieses Profil wird noch verwendet. Zuerst den Körper ändern oder entfernen.");
    if (old == sketches.end()) return fail("Der alte Stand des Profils fehlt.");
    if (old->second.floor != after->floor)
      return fail(name + "Ein verwendetes Profil bleibt im Geschoss des Körpers.");
    auto before = body_quantities(body, sketches);
    if (!before) return fail(name + before.error().text);
    auto meshed = mesh_profile_body(body, working, budget);
    if (!meshed) return fail(name + meshed.error().text);
    // The budget is unsigned, so the subtraction stops at 0 instead of wrapping. After a first
    // mesh of 100,000 triangles 380,000 remain, of which the next body may use 120,000.
    budget -= std::min(budget, meshed->triangles);
    const double v0 = before->volume;
    const double v1 = meshed->quantities.volume;
    lines.push_back(name + format_cubic_metres(v0) + " → " + format_cubic_metres(v1) + " · Änderung " +
                    format_cubic_metres(v1 - v0));
  }
  return lines;
}

grundlage::Result<void> check_profile_bodies(const Solids& solids, const Sketches& sketches) {
  if (solids.size() > 2048) return fail("Mehr als 2.048 Profilkörper im Projekt.");
  std::size_t left = kProfileChangeBudget;
  // Body by body in key order: the key, then the body itself, so the first faulty body names the message.
  for (const auto& [key, body] : solids) {
    // A body may not share its key with a drawing, although the two live in separate maps.
    if (!grund::is_record_key(key) || sketches.contains(key))
      return fail("Ungültige Kennung des Profilkörpers.");
    auto meshed = mesh_profile_body(body, sketches, left);
    // With 120,000 or more left, the first attempt already had the full limit per body, so a
    // second one tells something new only below that. It decides between the project-wide message
    // and the body's own error.
    if (!meshed) {
      // A body that meshes within its own limit has only run out of the shared budget.
      if (left < kBodyPieceBudget && mesh_profile_body(body, sketches, kBodyPieceBudget))
        return fail("Zu viele Flächen im Projekt.");
      return fail(key + " · " + meshed.error().text);
    }
    left -= std::min(left, meshed->triangles);
  }
  return {};
}

std::string format_profile_body_caption(const profil::Body& body) {
  // The order has to match the alternatives of the form's motion, whose index picks the word.
  static constexpr const char* kinds[] = {"Extrusion", "Drehung", "Profilführung"};
  return body.name + " · " + (body.purpose == profil::Purpose::floor ? "Geschossdecke" : "Freier Körper") +
         " · " + kinds[body.form.motion.index()] + " · " + format_body_motion_summary(body.form);
}

}  // namespace ortval::profilbau
