/*
 * Builds the fixed wall-type draft of the self-test and turns a draft's marked rows into change
 * records. The draft starts as an edit of type 1 and gets the source wall's detail with the probe
 * values written over it. Each record sets the row's values beside the sizes read from the applied
 * items, and both functions stop with an error at the first wall or component they cannot find.
 */
#include "ortval-plan/src/modell/typen/entwurf/probe.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::typen::entwurf {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using grundlage::fail;

std::string label(std::uint32_t id) {
  return std::to_string(id);
}

}  // namespace

grundlage::Result<TypeDraft> make_probe_wall_type_draft(const Items& items, const projekt::Book& model,
                                                        int variant) {
  auto source = model.walls.find(probe_source_wall);
  if (source == model.walls.end()) return fail("Wand " + label(probe_source_wall) + " fehlt.");
  TypeDraft draft = begin_type_edit(items, model, Kind::wall, 1, std::nullopt);
  detail::Spec probe = source->second;
  // The layers 185 + 195 + 15 + 15 add up to the 410 written to mm[0] below, so a changed layer
  // needs a changed total.
  probe.core = 185;
  probe.insulation = 195;
  probe.inside = 15;
  probe.outside = 15;
  probe.recess = 150;
  probe.gap = 14;
  probe.overlap = 38;
  probe.wood = true;
  probe.concrete = variant == 1;
  // Clears what the source wall's detail may carry, so variants 0 and 1 differ by the concrete
  // flag alone.
  probe.system.reset();
  if (variant == 2) probe.system = aufbau::CoreSystem::clt;
  if (variant == 3) probe.system = aufbau::CoreSystem::steel_frame;
  if (variant == 4) probe.system = aufbau::CoreSystem::timber_composite;
  draft.definition.assembly = detail::assembly_from_spec(probe);
  draft.definition.mm[0] = 410;
  return draft;
}

grundlage::Result<std::vector<ChangedWall>> change_records(const std::vector<DraftRow>& rows,
                                                           const Items& working,
                                                           const projekt::Book& applied) {
  std::vector<ChangedWall> out;
  for (const DraftRow& r : rows) {
    if (!r.marked) continue;
    const Items* list = gebaeude::model_storey_items(applied, working, std::size_t(r.storey));
    const Item* it = nullptr;
    if (list)
      if (auto found =
              std::find_if(list->begin(), list->end(), [&](const Item& i) { return i.id == r.item.id; });
          found != list->end())
        it = &*found;
    if (!it) return fail("Bauteil " + label(r.item.id) + " fehlt.");
    // An opening takes its material from its host wall's detail.
    const std::uint32_t wall = it->kind == Kind::wall ? it->id : it->host;
    auto spec = applied.walls.find(wall);
    if (spec == applied.walls.end()) return fail("Aufbau der Wand " + label(wall) + " fehlt.");
    const bool is_wall = it->kind == Kind::wall;
    const double length = std::hypot(it->b.x - it->a.x, it->b.y - it->a.y);
    // Metres become millimetres: a wall gives thickness, height and 0, an opening its axis length,
    // height and sill. A window 1.2 m wide and 1.5 m high at sill 0.9 m gives 1200, 1500, 900.
    out.push_back(
        {r.storey,
         it->id,
         r.local,
         std::string(aufbau::core_label(detail::core_system(spec->second))),
         r.values,
         {is_wall ? it->thick * 1000 : length * 1000, it->height * 1000, is_wall ? 0.0 : it->sill * 1000},
         {it->a, it->b}});
  }
  return out;
}

}  // namespace ortval::typen::entwurf
