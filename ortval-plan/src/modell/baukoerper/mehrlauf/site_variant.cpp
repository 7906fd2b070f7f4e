/*
 * Puts a chosen site variant into the building model and moves free-standing bodies when the
 * terrain changes. An empty plan receives the variant as a house, any other plan receives one slab
 * body per storey. Both functions edit a copy of the volumes and store it only after check_volumes
 * and resolve_building_bodies pass, so a refusal leaves the model unchanged. The items come back
 * as given, except when a first house is made.
 */
#include "ortval-plan/src/modell/baukoerper/mehrlauf/site_variant.hpp"

#include <algorithm>
#include <optional>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gelaende/beispiele/variant.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"

namespace ortval::baukoerper {

namespace {

constexpr const char* overlap_refusal =
    "Der neue Flügel überlagert den Bestand. Standort ändern oder nur die Studie speichern.";

// The mean terrain height at the ring's corners; none when a corner lies off the plot.
std::optional<double> ground_under(const std::vector<Pt>& ring, const gelaende::Terrain& land,
                                   const std::vector<gelaende::Triangle>& triangles) {
  if (ring.empty()) return std::nullopt;
  double sum = 0;
  for (const Pt& p : ring) {
    const auto z = gelaende::terrain_height_at(land, triangles, p.x, p.y);
    if (!z) return std::nullopt;
    sum += *z;
  }
  return sum / double(ring.size());
}

}  // namespace

std::vector<Pt> variant_rectangle(const gelaende::Variant& v) {
  return {v.p, {v.p.x + v.width, v.p.y}, {v.p.x + v.width, v.p.y + v.depth}, {v.p.x, v.p.y + v.depth}};
}

grundlage::Result<gebaeude::Items> place_variant_bodies(gelaende::Site& site, const gebaeude::Items& items,
                                                        projekt::Book& model) {
  if (site.land)
    if (auto surface = gelaende::terrain_triangles(*site.land); !surface)
      return std::unexpected(surface.error());
  if (site.selected >= site.variants.size()) return grundlage::fail("Bitte eine Variante wählen.");
  if (!site.land) return grundlage::fail("Zuerst ein Grundstück einlesen.");
  // Copied, since the variant is also stored in site.generated further down.
  const gelaende::Variant variant = site.variants[site.selected];
  const std::vector<Pt> rect = variant_rectangle(variant);
  if (!gelaende::polygon_inside_polygon(rect, gelaende::boundary_points(*site.land)))
    return grundlage::fail("Der Baukörper liegt außerhalb der Grundstücksgrenze.");
  if (!model.house && items.empty() && model.volumes.bodies.empty() && model.volumes.turns.empty()) {
    // An empty plan: the variant becomes the first house, its lowest storey at the project's zero.
    auto built = gebaeude::variant_house(variant);
    if (!built) return std::unexpected(built.error());
    // Site and model are written only after the house was built, so a failure above changes
    // neither.
    model.house = std::move(built->house);
    site.datum = variant.base;
    site.generated = variant;
    return std::move(built->working);
  }

  // Sorting the opposite corners gives proper bounds even if the width or depth is negative.
  const double x0 = std::min(rect[0].x, rect[2].x), x1 = std::max(rect[0].x, rect[2].x);
  const double y0 = std::min(rect[0].y, rect[2].y), y1 = std::max(rect[0].y, rect[2].y);
  auto overlaps = [&](const std::vector<Pt>& polygon) {
    // The small area threshold lets the new wing share an edge with existing plates or bodies.
    return raeume::clipped_polygon_area(polygon, x0, y0, x1, y1) > 1e-6;
  };
  if (model.house)
    for (const gebaeude::Floor& level : model.house->levels)
      if (overlaps(level.plate.outline)) return grundlage::fail(overlap_refusal);
  for (const Body& b : model.volumes.bodies)
    if (overlaps(b.ring)) return grundlage::fail(overlap_refusal);
  // Without a house there are no plate outlines to compare, so loose walls are tested by whether
  // their axis runs through the rectangle.
  if (!model.house)
    for (const gebaeude::Item& it : items)
      if (it.kind == gebaeude::Kind::wall && !section_intervals(rect, it.a, it.b).empty())
        return grundlage::fail(overlap_refusal);

  Volumes volumes = model.volumes;
  for (std::size_t s = 0; s < variant.count; ++s) {
    Body b = new_body(BodyKind::slab, rect, model);
    b.label = variant.name + " · " + gebaeude::storey_label(model, s);
    // Without a level the body skips the storey check, and rebuild_bodies_on_terrain can shift it
    // later.
    b.level.reset();
    // Heights are relative to the site's datum. A variant base of 412.5, a datum of 412 and a
    // storey height of 3 give 0.5, 3.5 and 6.5.
    b.z = double(s) * variant.height + (variant.base - site.datum);
    b.depth = 0.22;
    volumes.bodies.push_back(std::move(b));
  }
  if (auto checked = check_volumes(volumes); !checked) return std::unexpected(checked.error());
  if (auto resolved = resolve_building_bodies(volumes, model); !resolved)
    return std::unexpected(resolved.error());
  model.volumes = std::move(volumes);
  site.generated = variant;
  return items;
}

// The new site comes as an argument while model.site supplies the former land and datum. It
// therefore has to run before model.site is replaced, or old and new would be equal and nothing
// would move.
grundlage::Result<gebaeude::Items> rebuild_bodies_on_terrain(const gelaende::Site& site,
                                                             const gebaeude::Items& items,
                                                             projekt::Book& model) {
  if (!site.land) return grundlage::fail("Zuerst ein Grundstück einlesen.");
  auto surface = gelaende::terrain_triangles(*site.land);
  if (!surface) return std::unexpected(surface.error());
  std::vector<gelaende::Triangle> old_surface;
  if (model.site.land)
    if (auto old = gelaende::terrain_triangles(*model.site.land)) old_surface = std::move(*old);
  Volumes volumes = model.volumes;
  for (Body& b : volumes.bodies) {
    // Bodies tied to a storey are left alone; only those with a height of their own follow the
    // ground.
    if (b.level) continue;
    const auto ground = ground_under(b.ring, *site.land, *surface);
    if (!ground)
      return grundlage::fail("Der Baukörper „" + (b.label.empty() ? b.id : b.label) +
                             "“ liegt außerhalb der Grundstücksgrenze.");
    std::optional<double> old_ground;
    // old_surface is filled only when the former land exists, so this test also guards the
    // dereference.
    if (!old_surface.empty()) old_ground = ground_under(b.ring, *model.site.land, old_surface);
    // If the former ground is unknown, the old datum replaces it and cancels out below, so z grows
    // by the new ground less the new datum.
    const double was = old_ground.value_or(model.site.datum);
    // The body follows the ground, less the shift of the datum that z is measured from. If the
    // ground rises from 410 to 412 and the datum from 410 to 411, z grows by 1 and the absolute
    // height by 2.
    b.z += (*ground - was) - (site.datum - model.site.datum);
  }
  if (auto checked = check_volumes(volumes); !checked) return std::unexpected(checked.error());
  if (auto resolved = resolve_building_bodies(volumes, model); !resolved)
    return std::unexpected(resolved.error());
  model.volumes = std::move(volumes);
  return items;
}

}  // namespace ortval::baukoerper
