/*
 * Compares every wall in a scope with the state confirmed for it in model.results and reports what
 * differs. The walk goes storey by storey; wall_consequence_records builds a State per wall, takes
 * over confirmed figures where the shape is unchanged, and sets the change flags. The record list,
 * the set of seen tokens and the overflow mark are shared by all storeys of one walk.
 * collect_wall_states then adds confirmed walls the walk did not meet and sorts the result, and
 * consequence_label reduces that to one of two texts. Walls are matched by identity token.
 */
#include "ortval-plan/src/modell/ebenen/schichten/folgen/consequences.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/plans.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"

namespace ortval::schichten {
namespace {

using analyse::folgen::Band;
using analyse::folgen::Place;

double distance(Pt a, Pt b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The wall's building part: its own assignment, else its storey's; a zone stands for its wing.
std::optional<std::pair<std::string, std::string>> building_part(const projekt::Book& model, std::uint32_t id,
                                                                 std::size_t storey) {
  const gliederung::Structure& s = model.structure;
  if (s.nodes.empty() && s.assignments.empty()) return std::nullopt;
  auto a = s.assignments.find(identitaet::item_element_ref(model.identities, id));
  // The storey's assignment is tried only when the wall has none of its own. A wall assigned to a
  // node that does not exist gets no part, even if its storey has one.
  if (a == s.assignments.end()) a = s.assignments.find(identitaet::storey_ref(model.identities, storey));
  if (a == s.assignments.end()) return std::nullopt;
  auto node = s.nodes.find(a->second);
  if (node == s.nodes.end()) return std::nullopt;
  // The step goes up exactly one level, and a zone without a parent gives no part.
  if (node->second.kind == gliederung::NodeKind::zone) {
    if (!node->second.parent) return std::nullopt;
    node = s.nodes.find(*node->second.parent);
    if (node == s.nodes.end()) return std::nullopt;
  }
  return std::pair{node->first, gliederung::structure_path_label(s, node->first)};
}

// Records how the wall meets the slab edge as part of its shape. A change of slab or finish
// thickness at a found edge therefore makes the confirmed figures unusable, just as a change of
// the wall itself does.
Band band_of(const WallBuildUp& w, const LayerStorey& storey) {
  if (storey.position == StoreyPosition::undetermined || !storey.floor) return {};
  const Plate& plate = storey.floor->plate;
  const SlabEdgeFit fit = find_slab_edge(w, plate, storey.position);
  Band band;
  // The first value is set only when there is an edge state at all, and is true only for a built
  // edge.
  if (fit.state != SlabEdgeState::none) band.first = fit.state == SlabEdgeState::built;
  if (fit.found)
    band.second = analyse::folgen::EdgeRun{{fit.start_factor, fit.end_factor, plate.slab + plate.finish},
                                           storey.position == StoreyPosition::lowest};
  return band;
}

// Tells whether the confirmed prices and areas may be taken over. Only the shape counts here: a
// wall whose storey was renamed or raised keeps its figures, and the move shows up in the plan and
// context flags.
bool reusable(const State& base, const State& now) {
  const auto& b = base.shape;
  const auto& n = now.shape;
  // This number must match the method that wall_consequence_records writes into new states. If
  // only one of them changes, new confirmations are never reused.
  return base.method == 1 && b.saved == n.saved && b.wall == n.wall && b.spec == n.spec &&
         b.holes == n.holes && b.limits == n.limits && b.band == n.band;
}

// A position with a charge on one side only counts as different, and so does a change of currency,
// even when neither side has a charge.
bool charge_differs(const Position& a, const Position& b) {
  if (a.charge.has_value() != b.charge.has_value()) return true;
  if (a.charge && *a.charge != *b.charge) return true;
  return a.rate.currency != b.rate.currency;
}

}  // namespace

Opening opening_record(const projekt::Book& model, const WallBuildUp& w, const Item& o) {
  Opening r;
  r.key = lookup_identity_i32(model, o.id);
  r.item = o;
  const double t1 = (o.a.x - w.item->a.x) * w.u.x + (o.a.y - w.item->a.y) * w.u.y;
  const double t2 = (o.b.x - w.item->a.x) * w.u.x + (o.b.y - w.item->a.y) * w.u.y;
  // An opening may be drawn against the wall's direction, so the projections are ordered. On a
  // wall from (0, 0) to (4, 0), a door from (3, 0) to (2, 0) gives the range 2 to 3.
  r.range = {std::min(t1, t2), std::max(t1, t2)};
  if (o.kind == gebaeude::Kind::window) {
    // The window's own spec wins over the wall's. An unlayered wall's spec must not be read, so
    // such a window has no finish unless it has its own spec; doors get none.
    const detail::Spec* s = nullptr;
    if (auto own = model.windows.find(o.id); own != model.windows.end())
      s = &own->second;
    else if (w.layered())
      s = &w.spec;
    if (s) r.finish = std::array<float, 5>{s->recess, s->frame, s->gap, s->overlap, s->projection};
  }
  return r;
}

// Keeps each partner's id together with its identity token, separately for the two wall ends.
std::array<std::vector<analyse::folgen::Partner>, 2> resolve_partner_tokens(
    const std::array<std::vector<std::uint32_t>, 2>& partners, const projekt::Book& model) {
  std::array<std::vector<analyse::folgen::Partner>, 2> out;
  for (std::size_t e = 0; e < 2; ++e)
    for (std::uint32_t id : partners[e]) out[e].emplace_back(id, lookup_identity_i32(model, id));
  return out;
}

// Appends one record per evaluable wall of a storey that lies in the scope. The context is const,
// but its out, seen and overflow members refer to the caller's variables and are written here.
void wall_consequence_records(const ConsequenceContext& ctx) {
  const auto walls = wall_build_ups(ctx.items, ctx.model);
  if (walls.empty()) return;
  const auto openings_map = openings_by_host(ctx.items);
  // Junctions and openings cover the whole storey before the scope is applied, because a wall
  // outside the scope can still shape the end of one inside it.
  const auto junctions = find_wall_junctions(walls);
  const LayerStorey storey = layer_storey_of(ctx.model, walls);
  const auto& results = ctx.model.results;
  for (std::size_t i = 0; i < walls.size() && !ctx.overflow; ++i) {
    const WallBuildUp& w = walls[i];
    const std::uint32_t id = w.item->id;
    const std::string token = lookup_identity_i32(ctx.model, id);
    auto base = results.find(token);
    // Marked before the scope test: a confirmed wall that still stands but has left the scope must
    // not be listed later as gone.
    if (base != results.end()) ctx.seen.insert(token);
    auto group = building_part(ctx.model, id, ctx.storey);
    bool in_scope = true;
    switch (ctx.scope.kind) {
      case ConsequenceScope::Kind::wall:
        in_scope = token == ctx.scope.text;
        break;
      case ConsequenceScope::Kind::part:
        // A wall without a building part never matches a part scope.
        in_scope = group && group->first == ctx.scope.text;
        break;
      case ConsequenceScope::Kind::storey:
        in_scope = ctx.storey_token == ctx.scope.text;
        break;
      case ConsequenceScope::Kind::all:
        break;
    }
    if (!in_scope) continue;
    // The list already holds the records of earlier storeys, so the limit applies to the whole
    // walk. It is tested before the wall is built, so only one wall too many raises the mark.
    if (ctx.out.size() >= max_consequence_records) {
      ctx.overflow = true;
      break;
    }
    std::vector<const Item*> openings;
    if (auto o = openings_map.find(id); o != openings_map.end()) openings = o->second;

    State s;
    // Pairs with the method test in reusable.
    s.method = 1;
    s.wall = token;
    std::array<std::vector<std::uint32_t>, 2> partners;
    for (std::size_t e = 0; e < 2; ++e)
      for (const JunctionEntry& j : junctions[i].ends[e]) partners[e].push_back(walls[j.partner].item->id);
    s.at = Place{
        ctx.storey_token, ctx.storey_name, ctx.elevation, group, resolve_partner_tokens(partners, ctx.model)};
    s.shape.wall = *w.item;
    // Left empty for an unlayered wall, whose spec is only a leftover; otherwise two equal
    // unlayered walls could compare as different.
    if (w.layered()) s.shape.spec = w.spec;
    s.shape.saved = w.is_explicit;
    for (const Item* o : openings) s.shape.holes.push_back(opening_record(ctx.model, w, *o));
    s.shape.limits = layer_boundary_extents(walls, junctions[i], i);
    s.shape.band = band_of(w, storey);

    WallConsequenceRecord rec;
    rec.key = token;
    if (base != results.end()) rec.baseline = base->second;
    // With an unchanged shape the confirmed positions and areas are taken over and the layer
    // solids are not built. Only the rates may be out of date.
    if (rec.baseline && reusable(rec.baseline->data, s)) {
      const State& b = rec.baseline->data;
      s.prices = b.prices;
      bool current = true;
      for (const Position& p : s.prices)
        current = current && raeume::kosten::cost_rate_is_current(p, ctx.model.costs);
      if (!current) {
        // Repricing needs the openings' areas by item id, width times height: a door of 1.01 m by
        // 2.1 m counts 2.121 m².
        std::vector<OpeningArea> areas;
        for (const Opening& h : s.shape.holes)
          areas.emplace_back(static_cast<std::int32_t>(h.item.id),
                             distance(h.item.a, h.item.b) * h.item.height);
        // Positions whose rate is still current stay exactly as confirmed.
        for (Position& p : s.prices)
          if (!raeume::kosten::cost_rate_is_current(p, ctx.model.costs))
            raeume::kosten::reprice_cost_position(p, ctx.model.costs, areas);
        rec.repriced = true;
      }
      s.gross = b.gross;
      s.deductions = b.deductions;
      s.net = b.net;
    } else {
      // Without usable confirmed figures everything is derived anew, from solids to layer rows to
      // cost positions.
      const WallLayerSolids solids = wall_layer_solids({walls, junctions, i, openings, ctx.model, storey});
      s.prices = build_wall_cost_positions(ctx.model, openings, layer_rows(solids, id));
      // A wall of 5 m by 2.5 m with a window of 1.2 m by 1 m has 12.5 m² gross, 1.2 m² deductions
      // and 11.3 m² net.
      s.gross = w.length * w.item->height;
      for (const Item* o : openings) s.deductions += distance(o->a, o->b) * o->height;
      s.net = s.gross - s.deductions;
      rec.fresh = true;
    }
    // Listed anew in both cases, since the plan contents can change while the wall's shape stays
    // the same.
    s.drawings = list_wall_plan_contents(ctx.model, ctx.storey, id, openings);
    rec.state = std::move(s);
    // The flags read rec.state, fresh and repriced, so this call comes after all three are set. A
    // wall without a confirmed state, or equal to it, keeps the flags at their initial values.
    if (!rec.baseline || !(*rec.state == rec.baseline->data)) compute_wall_change_flags(rec);
    ctx.out.push_back(std::move(rec));
  }
}

namespace {

// Visits the storeys in order and collects the records of all of them in one list. seen_out
// receives the tokens of confirmed walls that were met; a null pointer means the caller does not
// need them.
grundlage::Result<std::vector<WallConsequenceRecord>> walk_wall_consequences(
    const projekt::Book& model, const Items& working, const ConsequenceScope& scope,
    std::set<std::string>* seen_out) {
  std::vector<WallConsequenceRecord> out;
  std::set<std::string> own;
  std::set<std::string>& seen = seen_out ? *seen_out : own;
  bool overflow = false;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    const Items* items = gebaeude::model_storey_items(model, working, n);
    if (!items) break;
    const std::string token = identitaet::identity_token_u64(model.identities, "storey", n);
    if (scope.kind == ConsequenceScope::Kind::storey && token != scope.text) {
      // A confirmed wall standing here now is not gone from the scope's storey: it moved.
      if (seen_out)
        for (const Item& it : *items)
          if (it.kind == gebaeude::Kind::wall)
            if (std::string t = lookup_identity_i32(model, it.id); model.results.contains(t))
              seen_out->insert(t);
      continue;
    }
    // A quick search by token spares the other storeys the evaluation of walls and junctions.
    // Their walls then stay out of the seen set, which does not matter, because in this scope only
    // the one token is asked for.
    if (scope.kind == ConsequenceScope::Kind::wall) {
      bool holds = false;
      for (const Item& it : *items)
        holds = holds || (it.kind == gebaeude::Kind::wall && lookup_identity_i32(model, it.id) == scope.text);
      if (!holds) continue;
    }
    const double z = model.house ? bezug::storey_elevation(*model.house, n) : 0.0;
    // The storey's own name, else its default name in the project's language.
    const std::string name = gebaeude::storey_name(model, n, static_cast<int>(model.meta.lang), false);
    wall_consequence_records({*items, model, n, token, name, z, scope, out, seen, overflow});
    // Too many walls fail the whole walk; the records collected so far are not returned.
    if (overflow)
      return grundlage::fail("Über 16.000 Wände. Bitte ein Geschoss oder einen Gebäudeteil prüfen.");
  }
  return out;
}

// Turns the flags into the words shown, in a fixed order.
std::vector<std::string> record_differences(const WallConsequenceRecord& r) {
  std::vector<std::string> out;
  const std::pair<std::uint8_t, const char*> flags[] = {{r.geometry, "Geometrie"},
                                                        {r.openings, "Öffnungen"},
                                                        {r.area, "Fläche"},
                                                        {r.quantity, "Menge"},
                                                        {r.price, "Preis"},
                                                        {r.cost, "Kosten"},
                                                        {r.plan, "Pläne"},
                                                        {r.context, "Umfeld"}};
  for (const auto& [set, name] : flags)
    if (set) out.emplace_back(name);
  // The openings flag stands for changed layer ends or slab edge, the list for changed doors and
  // windows. Both use the same word, which is added only once.
  if (!r.changed_openings.empty() && !r.openings) out.emplace_back("Öffnungen");
  return out;
}

// Judges a wall that was not met in the walk, so part and storey come from the place stored when
// it was confirmed.
bool confirmed_in_scope(const std::string& token, const State& s, const ConsequenceScope& scope) {
  switch (scope.kind) {
    case ConsequenceScope::Kind::wall:
      return token == scope.text;
    case ConsequenceScope::Kind::part:
      return s.at.group && s.at.group->first == scope.text;
    case ConsequenceScope::Kind::storey:
      return s.at.storey == scope.text;
    case ConsequenceScope::Kind::all:
      return true;
  }
  return false;
}

}  // namespace

grundlage::Result<std::vector<WallConsequenceRecord>> collect_wall_consequences(
    const projekt::Book& model, const Items& working, const ConsequenceScope& scope) {
  return walk_wall_consequences(model, working, scope, nullptr);
}

// A wall with only one of the two states is new or gone and counts as changed; with neither there
// is nothing to compare.
bool WallStateEntry::changed() const {
  if (!current && !confirmed) return false;
  return !(current && confirmed && *current == confirmed->data);
}

grundlage::Result<WallStateSet> collect_wall_states(const Items& working, const projekt::Book& model,
                                                    const ConsequenceScope& scope) {
  std::set<std::string> seen;
  auto records = walk_wall_consequences(model, working, scope, &seen);
  if (!records) return grundlage::fail(records.error().text);
  WallStateSet set{scope, {}};
  set.entries.reserve(records->size());
  for (WallConsequenceRecord& r : *records) {
    // The state is moved out of the record here. record_differences may still follow, as it reads
    // only the flags and the list of changed openings.
    WallStateEntry e{r.key, {}, std::move(r.state), r.baseline};
    if (e.current && e.confirmed && !(*e.current == e.confirmed->data)) e.differences = record_differences(r);
    set.entries.push_back(std::move(e));
  }
  // Confirmed walls that no storey showed are added without a current state.
  for (const auto& [token, signed_state] : model.results)
    if (signed_state && !seen.contains(token) && confirmed_in_scope(token, signed_state->data, scope))
      set.entries.push_back({token, {}, std::nullopt, signed_state});
  // Each entry has at least one state: those from the walk have a current one, those added above a
  // confirmed one.
  auto id_of = [](const WallStateEntry& e) {
    return e.current ? e.current->shape.wall.id : e.confirmed->data.shape.wall.id;
  };
  std::stable_sort(
      set.entries.begin(), set.entries.end(), [&](const WallStateEntry& a, const WallStateEntry& b) {
        // Changed walls come first, then ascending id, then standing before gone. With 7 altered,
        // 3 unchanged and 5 gone the order is 5, 7, 3.
        return std::tuple(!a.changed(), id_of(a), !a.current) <
               std::tuple(!b.changed(), id_of(b), !b.current);
      });
  return set;
}

// Chooses the label for one selected item. Finding out whether a wall has changed means a walk
// over the model, so the answer is kept in the memo.
const char* consequence_label(const projekt::Book& model, const Items& working, ConsequenceMemo& memo,
                              std::int32_t id) {
  static constexpr const char* none = "Änderungsfolgen";
  static constexpr const char* check = "Änderungsfolgen prüfen";
  if (model.results.empty()) return none;
  // A hit compares only the id, not the model. After a change of model or items the caller must
  // set the state to 2, or the old answer stays.
  if (memo.state != 2 && memo.id == id) return memo.state == 1 ? check : none;
  const Items* list = &working;
  bool found = false;
  if (model.house)
    for (std::size_t n = 0; n < model.house->levels.size() && !found; ++n) {
      const Items* items = gebaeude::storey_items_of(*model.house, working, n);
      for (const Item& it : *items)
        if (static_cast<std::int32_t>(it.id) == id) {
          found = true;
          list = items;
          break;
        }
    }
  bool to_check = false;
  const auto item = std::find_if(
      list->begin(), list->end(), [&](const Item& it) { return static_cast<std::int32_t>(it.id) == id; });
  if (item != list->end()) {
    std::optional<std::uint32_t> wall;
    if (item->kind == gebaeude::Kind::wall) wall = item->id;
    // For a door or window the question is asked of the wall that holds it.
    if (item->kind == gebaeude::Kind::door || item->kind == gebaeude::Kind::window) wall = item->host;
    if (wall) {
      const std::string token = lookup_identity_i32(model, *wall);
      // A wall that was never confirmed has nothing to be checked against, so it keeps the plain
      // label.
      if (model.results.contains(token))
        if (auto set = collect_wall_states(working, model, {ConsequenceScope::Kind::wall, token}))
          to_check = std::any_of(
              set->entries.begin(), set->entries.end(), [](const WallStateEntry& e) { return e.changed(); });
    }
  }
  memo = {id, std::uint8_t(to_check ? 1 : 0)};
  return to_check ? check : none;
}

// Needs both states and leaves the flags alone if one is absent.
void compute_wall_change_flags(WallConsequenceRecord& r) {
  if (!r.baseline || !r.state) return;
  const State& b = r.baseline->data;
  const State& s = *r.state;

  // Openings are matched by key, and each match is removed from the map, so what remains was
  // deleted. With ids 4 and 5 confirmed, 5 now moved and 9 new, the changed list is 4, 5, 9.
  std::map<std::string, const Opening*> before;
  for (const Opening& h : b.shape.holes) before.emplace(h.key, &h);
  std::set<std::uint32_t> changed;
  for (const Opening& h : s.shape.holes) {
    auto it = before.find(h.key);
    if (it == before.end() || !(*it->second == h)) changed.insert(h.item.id);
    if (it != before.end()) before.erase(it);
  }
  for (const auto& [key, h] : before) changed.insert(h->item.id);
  r.changed_openings.assign(changed.begin(), changed.end());

  // Fresh means the confirmed figures could not be reused, so with a confirmed state present its
  // shape or its method differs.
  r.geometry = r.fresh;
  r.openings = b.shape.limits != s.shape.limits || !(b.shape.band == s.shape.band);
  // The tolerance in m² absorbs rounding from recomputing the same area.
  r.area = std::abs(b.net - s.net) > 1e-8;

  // Prices are compared pairwise by position in the list; surplus positions on one side are left
  // to the quantity and cost flags.
  const std::size_t common = std::min(b.prices.size(), s.prices.size());
  bool rate_differs = false, charge_change = false;
  for (std::size_t k = 0; k < common; ++k) {
    rate_differs = rate_differs || !(b.prices[k].rate == s.prices[k].rate);
    charge_change = charge_change || charge_differs(b.prices[k], s.prices[k]);
  }
  r.price = r.repriced || rate_differs;

  // Positions that belong to openings are left out of the quantity comparison. The pairs point at
  // keys in the two price lists, which outlive them.
  auto measured = [](const std::vector<Position>& ps) {
    std::vector<std::pair<const std::string*, double>> out;
    for (const Position& p : ps)
      if (!p.opening) out.emplace_back(&p.key, p.volume);
    return out;
  };
  const auto qb = measured(b.prices), qs = measured(s.prices);
  bool quantity = qb.size() != qs.size();
  for (std::size_t k = 0; !quantity && k < qb.size(); ++k)
    quantity = *qb[k].first != *qs[k].first || std::abs(qb[k].second - qs[k].second) > 1e-9;
  r.quantity = quantity;

  if (charge_change) {
    r.cost = 1;
  } else if (b.prices.size() == s.prices.size()) {
    // With equal counts every pair was already compared above, so no charge differs.
    r.cost = 0;
  } else {
    // With different counts the cost flag is set only if a charge exists somewhere. Going from
    // three positions to four, all without charges, leaves it off.
    bool any = false;
    for (const Position& p : b.prices) any = any || p.charge.has_value();
    for (const Position& p : s.prices) any = any || p.charge.has_value();
    r.cost = any;
  }
  // Plans are affected by other contents, a changed geometry, or a move to another storey or
  // elevation. Such a move also sets the context flag below, which compares the whole place
  // including names and partners.
  r.plan = !(b.drawings == s.drawings && !r.geometry && b.at.z == s.at.z && b.at.storey == s.at.storey);
  r.context = !(b.at == s.at);
}

}  // namespace ortval::schichten
