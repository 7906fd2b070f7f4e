/*
 * Gathers where a door or window sits on its host wall, and recomputes that wall's layer
 * quantities for a changed opening. collect_opening_context looks up both items in the document's
 * working list, fits the layered wall, then measures the opening along the wall axis. Its result
 * holds copies of the items. preview_wall_layer_rows takes the wall and its other openings from
 * there, but the item list and model from the state passed in.
 */
#include "ortval-plan/src/zustand/ebenen/oeffnung/context.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/costs.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ebenen {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

const Item* find(const Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

// The opening comes last and is the caller's version, so a changed one can stand in for the stored
// one. The pointers borrow from both arguments, which must outlive the returned list.
std::vector<const Item*> pointers(const Items& others, const Item& opening) {
  std::vector<const Item*> out;
  for (const Item& o : others) out.push_back(&o);
  out.push_back(&opening);
  return out;
}

}  // namespace

grundlage::Result<OpeningContext> collect_opening_context(const app::Document& state,
                                                          std::uint32_t opening_id) {
  const Items& items = state.items;
  const Item* opening = find(items, opening_id);
  if (!opening || !is_opening(opening->kind))
    return grundlage::fail("Im aktiven Geschoss ein Fenster oder eine Tür wählen.");
  const Item* wall = find(items, opening->host);
  if (!wall || wall->kind != Kind::wall) return grundlage::fail("Die zugehörige Wand fehlt.");
  OpeningContext c;
  c.length = std::hypot(wall->b.x - wall->a.x, wall->b.y - wall->a.y);
  // Negated so that a NaN length fails too; the axis below divides by this length.
  if (!(c.length >= 0.001)) return grundlage::fail("Die Wand ist zu kurz.");
  c.width = std::hypot(opening->b.x - opening->a.x, opening->b.y - opening->a.y);
  // The opening itself is left out because pointers() adds it separately; otherwise it would be
  // passed twice.
  for (const Item& it : items)
    if (is_opening(it.kind) && it.host == wall->id && it.id != opening->id) c.other_openings.push_back(it);
  c.opening = *opening;
  c.wall = *wall;
  auto solids =
      schichten::wall_layer_solids_of_item(items, state.model, c.wall, pointers(c.other_openings, c.opening));
  if (!solids) return grundlage::fail("Wandaufbau unklar.");
  if (auto fit = solids->window_fits.find(opening->id); fit != solids->window_fits.end()) {
    c.joint = fit->second.joint;
    c.centre = fit->second.centre;
    c.half_depth = fit->second.half_depth;
  } else {
    // With no fit under this id, joint and centre stay 0 and the half depth is capped: a wall 0.36
    // thick gives 0.055, one 0.08 thick gives 0.04.
    c.half_depth = std::min(0.5 * wall->thick, 0.055);
  }
  c.active_storey = projekt::active_storey(state.model);
  c.storey_label = gebaeude::storey_label(state.model, c.active_storey);
  c.elevation = state.model.house ? bezug::storey_elevation(*state.model.house, c.active_storey) : 0.0;
  c.token = identitaet::identity_token_u32(state.model.identities, "item", opening->id);
  c.project_uid = state.model.meta.uid;
  c.journal_position = state.stamp.state;
  c.journal_counter = state.stamp.changes;
  c.sill = opening->sill;
  c.height = opening->height;
  c.axis = {(wall->b.x - wall->a.x) / c.length, (wall->b.y - wall->a.y) / c.length};
  // Both ends are projected onto the axis. On a wall from (0, 0) to (4, 0), an opening from x = 3
  // to x = 2 gives ta = 3 and tb = 2, hence start 2 and reversed true. If one distance is NaN,
  // start takes the other.
  const double ta = (opening->a.x - wall->a.x) * c.axis.x + (opening->a.y - wall->a.y) * c.axis.y;
  const double tb = (opening->b.x - wall->a.x) * c.axis.x + (opening->b.y - wall->a.y) * c.axis.y;
  c.start = std::isnan(tb) || ta < tb ? ta : tb;
  c.reversed = tb < ta;
  c.normal = {-c.axis.y, c.axis.x};
  return c;
}

grundlage::Result<std::vector<WallPreviewRow>> preview_wall_layer_rows(const app::Document& state,
                                                                       const OpeningContext& context,
                                                                       const gebaeude::Item& changed) {
  auto solids = schichten::wall_layer_solids_of_item(
      state.items, state.model, context.wall, pointers(context.other_openings, changed));
  if (!solids) return grundlage::fail("Anschlüsse ergeben keine gültige Wand.");
  std::vector<WallPreviewRow> rows;
  for (const schichten::LayerRow& r : schichten::layer_rows(*solids, context.wall.id))
    rows.push_back({r.name, r.mm, r.volume, r.is_explicit, r.edge});
  return rows;
}

}  // namespace ortval::ebenen
