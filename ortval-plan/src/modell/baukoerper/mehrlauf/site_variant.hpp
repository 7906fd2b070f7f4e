#pragma once
// A massing variant of the site study placed as one free slab per storey: on the plot, clear of every
// storey slab, body and wall that exists, checked with the bodies record as a whole.
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::baukoerper {

// The variant's corners p, p + (width, 0), p + (width, depth), p + (0, depth).
std::vector<Pt> variant_rectangle(const gelaende::Variant& variant);

// On success site, model and the returned items are the new state; on a refusal the caller drops the
// copies it passed.
grundlage::Result<gebaeude::Items> place_variant_bodies(gelaende::Site& site, const gebaeude::Items& items,
                                                        projekt::Book& model);

// The building bodies refitted to the site's terrain before it replaces the model's: a body on the project
// zero (no storey reference) keeps its height above the ground under it, so its elevation follows the
// change of the mean terrain height at its corners and of the datum. Where the old terrain did not reach
// under a body, the ground there was the old ±0.00. Bodies on a storey follow their storey, and the storey
// items stay as they are. Refused, with the model untouched, when the terrain fails its check, a body leaves
// the plot or the refitted bodies fail their checks.
grundlage::Result<gebaeude::Items> rebuild_bodies_on_terrain(const gelaende::Site& site,
                                                             const gebaeude::Items& items,
                                                             projekt::Book& model);

}  // namespace ortval::baukoerper
