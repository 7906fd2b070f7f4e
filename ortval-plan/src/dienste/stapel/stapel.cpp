/*
 * Two index tables drive the whole computation: plan_storey_stack turns an order into a list from
 * new position to old storey, and position_map inverts it. arrange_storey_stack rebuilds the
 * levels from the first table and uses the second to renumber stored storey references in names,
 * planes, stairs, room stamps, network points and sheet views. The order of steps matters: levels
 * and datum come first, then identity tokens and references, then derived parts and bindings, and
 * last a check of the finished model. A failing step returns its error and the half-built copy is
 * dropped.
 */
#include "ortval-plan/src/dienste/stapel/stapel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/dienste/modellkern/pruefung/model_check.hpp"
#include "ortval-plan/src/dienste/stapel/verweise.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/datum.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"

namespace ortval::stapel {

using grundlage::fail;

namespace {

std::string label_of(const House& house, std::size_t n) {
  return gebaeude::datum_storey_name(house.datum, n);
}

// Called for the old and the new model, so that the proposal can report the increase alone.
std::size_t review_count(const projekt::Book& model) {
  return static_cast<std::size_t>(
      std::count_if(model.rooms.records.begin(), model.rooms.records.end(), [](const raeume::Record& r) {
        return r.state == raeume::RecordState::review;
      }));
}

// The function returns a reference, so the empty list for a floor without a plan has to be static;
// a local one would be gone at the return.
const Items& stored_items(const gebaeude::Floor& floor) {
  static const Items none;
  return floor.plan ? floor.plan->items : none;
}

}  // namespace

StoreyOrder default_storey_order(const House& house) {
  StoreyOrder order;
  order.source = house.active;
  // With an active index outside the levels, clear stays 0; plan_storey_stack later refuses such
  // an order because its source is outside too.
  if (house.active < house.levels.size()) order.clear = house.levels[house.active].clear;
  return order;
}

// The list starts as the identity and takes a single edit, so all entries but the moved one keep
// their relative order. With three storeys and the ground at 0, an insert at 1 gives 0, none, 1,
// 2, and removing storey 1 gives 0, 2.
grundlage::Result<StoreyPlan> plan_storey_stack(const StoreyOrder& order, const House& house) {
  const std::size_t n = house.levels.size();
  if (order.source >= n) return fail("Das gewählte Geschoss fehlt.");
  StoreyPlan plan(n);
  for (std::size_t i = 0; i < n; ++i) plan[i] = i;
  switch (order.kind) {
    case StoreyOrderKind::insert:
      // A target equal to n is valid here and puts the new storey on top. The count is tested
      // before the stack grows, so 511 storeys can still become 512.
      if (n >= kMaxStackStoreys || order.target > n)
        return fail("Höchstens " + std::to_string(kMaxStackStoreys) + " Geschosse. Einfügeposition prüfen.");
      // Written as a negated range so that NaN, for which both comparisons are false, is refused
      // as well.
      if (!(order.clear >= 0.5 && order.clear <= 100))
        return fail("Die lichte Höhe muss zwischen 0,50 und 100 m liegen.");
      plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(order.target), std::nullopt);
      break;
    case StoreyOrderKind::move: {
      // Unlike an insert, a move cannot target n: the stack keeps its size, so n - 1 is the
      // highest position.
      if (!(order.target < n && order.target != order.source))
        return fail("Eine andere Zielposition für das gewählte Geschoss wählen.");
      auto entry = plan[order.source];
      // Erasing first makes the target the final position, with no correction for moves upwards.
      // Moving storey 1 to 3 in a stack of four goes from 0, 1, 2, 3 to 0, 2, 3 and then to 0, 2,
      // 3, 1.
      plan.erase(plan.begin() + static_cast<std::ptrdiff_t>(order.source));
      plan.insert(plan.begin() + static_cast<std::ptrdiff_t>(order.target), entry);
      break;
    }
    case StoreyOrderKind::remove:
      // The ground storey is the height reference, so it cannot be removed; this also keeps at
      // least one storey in the stack and guarantees a new position for datum.ground later on.
      if (n <= 1 || order.source == house.datum.ground)
        return fail(
            "Das Erdgeschoss gibt den Höhenbezug vor. Bei Bedarf zuerst einen anderen EG-Bezug festlegen.");
      plan.erase(plan.begin() + static_cast<std::ptrdiff_t>(order.source));
      break;
  }
  return plan;
}

// Inverts the plan: 0, 2, 3, 1 becomes 0, 3, 1, 2, read as old storey 1 now at 3, and so on. New
// storeys have no old number and are skipped; an old storey that the plan does not mention keeps
// an empty entry, which means removed.
grundlage::Result<PositionMap> position_map(const StoreyPlan& plan, std::size_t old_count) {
  PositionMap map(old_count);
  for (std::size_t p = 0; p < plan.size(); ++p) {
    if (!plan[p]) continue;
    // The range test has to come first, since the second test uses the same number as an index
    // into map.
    if (*plan[p] >= old_count || map[*plan[p]]) return fail("Doppelte Geschossposition.");
    map[*plan[p]] = p;
  }
  return map;
}

std::string storey_caption(const House& house, std::size_t n) {
  return label_of(house, n) + " · " + bezug::format_level_m(bezug::storey_elevation(house, n));
}

std::string format_delta_mm(const std::optional<double>& metres) {
  if (!metres) return "–";
  // Elevations are differences of sums, so an unchanged storey can leave a tiny residue; without
  // this cut it would print as "+0 mm" or "-0 mm".
  if (std::abs(*metres) < 1e-8) return "±0 mm";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%+.0f mm", *metres * 1000.0);
  return buf;
}

grundlage::Result<StackProposal> arrange_storey_stack(Items working, projekt::Book model, StoreyOrder order) {
  if (!model.house) return fail("Das Projekt enthält noch kein Gebäude.");
  // A reference into model, which therefore has to stay in place until the very end. All edits go
  // to the clone in next.
  const House& old = *model.house;
  if (auto ok = gebaeude::validate_house(old, working); !ok) return std::unexpected(ok.error());
  auto planned = plan_storey_stack(order, old);
  if (!planned) return std::unexpected(planned.error());
  const StoreyPlan& plan = *planned;
  const std::size_t n = old.levels.size();
  auto mapped = position_map(plan, n);
  if (!mapped) return std::unexpected(mapped.error());
  const PositionMap& map = *mapped;

  StackProposal out;
  std::vector<std::string>& notes = out.notes;
  projekt::Book next = gebaeude::clone_model(model);
  gebaeude::House& h = *next.house;
  // The items of the active storey are held in working, apart from the levels. They are put into
  // their level before the reordering so that they travel with it.
  gebaeude::store_plan(h.levels[old.active], working);

  std::vector<gebaeude::Floor> levels;
  levels.reserve(plan.size());
  for (const auto& entry : plan) {
    if (entry) {
      levels.push_back(h.levels[*entry]);
      continue;
    }
    gebaeude::Floor fresh;
    // The outline and build-up are read from the old house by the old number; the new storey
    // itself starts with an empty plan.
    fresh.plate = old.levels[order.source].plate;
    fresh.clear = order.clear;
    gebaeude::store_plan(fresh, {});
    levels.push_back(std::move(fresh));
  }
  h.levels = std::move(levels);

  // After an insert or a move the affected storey becomes the active one. After a removal the
  // active storey stays active at its new position; if it was the one removed, the storey below
  // takes over, or the new lowest one when storey 0 went. With active 2 of four, removing 2 gives
  // 1, and removing 0 also gives 1.
  std::size_t active = order.target;
  if (order.kind == StoreyOrderKind::remove)
    active = map[old.active] ? *map[old.active] : (order.source == 0 ? 0 : order.source - 1);
  // The reverse of storing working above: the new active storey's items are copied out first, and
  // only then is its level emptied.
  Items next_working = stored_items(h.levels[active]);
  gebaeude::store_plan(h.levels[active], {});
  h.active = active;

  if (!map[old.datum.ground]) return fail("Der Bezug zum Erdgeschoss fehlt.");
  h.datum.ground = *map[old.datum.ground];

  // Names move to the new numbers before the new storey gets its own; the other way round, the new
  // name would be shifted along with the old ones.
  h.datum.names = remap_storey_names(old.datum.names, map);
  if (order.kind == StoreyOrderKind::insert) {
    const std::string name(grundlage::text::trim_white_space(order.name));
    // A blank name adds no entry, so the label is left to datum_storey_name.
    if (!name.empty()) h.datum.names[order.target] = name;
    char mm[48];
    std::snprintf(mm, sizeof mm, "%.0f", order.clear * 1000.0);
    notes.push_back("Leeres Geschoss mit Plattenkontur und Aufbau aus " + label_of(old, order.source) +
                    ". Lichte Höhe " + mm + " mm.");
  }
  // Planes without an anchor are left alone. An anchored plane follows its storey to the new
  // number, and removing that storey is refused because the plane would lose its height reference.
  for (gebaeude::Plane& plane : h.datum.planes) {
    if (!plane.anchor) continue;
    const std::size_t anchor = *plane.anchor;
    if (anchor >= n || !map[anchor])
      return fail("Bezugsebene „" + plane.label + "“ folgt " + label_of(old, anchor) +
                  ". Vor dem Löschen den Anker ändern.");
    plane.anchor = *map[anchor];
  }
  if (auto ok = bezug::check_datum(h.datum, h.levels.size()); !ok) return std::unexpected(ok.error());
  // Old and new planes can be paired by index, because the loop above changes their anchors but
  // neither their number nor their order.
  for (std::size_t i = 0; i < h.datum.planes.size(); ++i) {
    const double before = bezug::plane_elevation(old, old.datum.planes[i]);
    const double after = bezug::plane_elevation(h, h.datum.planes[i]);
    if (std::abs(after - before) > 1e-8)
      notes.push_back(h.datum.planes[i].label + " · " + bezug::format_level_m(before) + " → " +
                      bezug::format_level_m(after));
  }
  if (auto ok = treppe::remap_stairs_to_storeys(old, h, map, notes); !ok) return std::unexpected(ok.error());
  if (auto ok = gebaeude::validate_house(h, next_working); !ok) return std::unexpected(ok.error());

  // Both ends are compared with the old stack by storey, not by height. In a stack of three,
  // moving storey 0 to 1 gives 1, 0, 2: the top is unchanged and just the foundation note appears.
  // An insert at either end counts as a change, since its entry is empty.
  if (plan.back() != std::optional<std::size_t>(n - 1))
    notes.push_back("Das oberste Geschoss ändert sich. Dachkontur und Anschlüsse an die Attika prüfen.");
  if (plan.front() != std::optional<std::size_t>(0))
    notes.push_back("Unterstes Geschoss geändert. Gründung, Bodenplatte und Abdichtung prüfen.");
  const double roof_before = bezug::roof_top_level(old), roof_after = bezug::roof_top_level(h);
  if (std::abs(roof_after - roof_before) > 1e-8)
    notes.push_back("Dach · " + bezug::format_level_m(roof_before) + " → " +
                    bezug::format_level_m(roof_after));

  // The label of an inserted storey exists in the new house alone, while moved and removed storeys
  // are named as the user knew them before. Positions are shown counting from 1.
  switch (order.kind) {
    case StoreyOrderKind::insert:
      out.summary = label_of(h, order.target) + " einfügen";
      out.action = "Geschoss einfügen";
      break;
    case StoreyOrderKind::move:
      out.summary =
          label_of(old, order.source) + " an Position " + std::to_string(order.target + 1) + " verschieben";
      out.action = "Reihenfolge übernehmen";
      break;
    case StoreyOrderKind::remove:
      out.summary = label_of(old, order.source) + " löschen";
      out.action = "Geschoss löschen";
      out.destructive = true;
      break;
  }

  // Counts down to list the top storey first; testing before the decrement lets the unsigned index
  // end at 0.
  for (std::size_t p = plan.size(); p-- > 0;) {
    StackRow row;
    const auto& entry = plan[p];
    row.before = entry ? storey_caption(old, *entry) : "Neu";
    row.after = storey_caption(h, p);
    if (entry) row.delta = bezug::storey_elevation(h, p) - bezug::storey_elevation(old, *entry);
    // The active storey's level was emptied above, so its count has to come from next_working.
    row.objects = p == active ? next_working.size() : stored_items(h.levels[p]).size();
    // Storeys that merely shift because of the insert or move are not marked; their delta shows
    // the effect.
    row.changed = !entry || (order.kind == StoreyOrderKind::move && p == order.target);
    out.rows.push_back(std::move(row));
  }

  if (order.kind == StoreyOrderKind::remove) {
    // Read from the old house together with working, because the removed storey may have been the
    // active one. Being a set, it counts an id once.
    const std::set<std::uint32_t> gone =
        collect_item_ids(*gebaeude::storey_items_of(old, working, order.source));
    StackRow row;
    row.before = storey_caption(old, order.source);
    row.after = "Entfällt";
    row.objects = gone.size();
    row.changed = true;
    // Places the removed storey where it used to stand in the list from the top. With four storeys
    // and storey 1 removed, the rows are old 3, 2, 0 and 3 - 1 = 2 puts it between 2 and 0; for
    // the old top storey the result is 0, the first row.
    const std::size_t at = out.rows.size() > order.source ? out.rows.size() - order.source : 0;
    out.rows.insert(out.rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    notes.push_back(
        std::to_string(gone.size()) +
        " Zeichnungsobjekte und eine Platte entfallen. Messungen und Quellbelege bleiben erhalten.");
    const std::size_t before = next.history.size();
    next.history = drop_detail_revisions_of_items(next.history, gone);
    if (const std::size_t dropped = before - next.history.size(); dropped > 0)
      notes.push_back("Entfallende Detailrevisionen · " + std::to_string(dropped));
  }

  // Needs the reordered levels and the new active items, and has to precede the later steps that
  // look up tokens in next.identities.
  auto identities = carry_identity_tokens(model, working, next, next_working, plan);
  if (!identities) return std::unexpected(identities.error());
  next.identities = std::move(*identities);

  const std::size_t stamps = remap_room_stamp_storeys(next.rooms.records, map);
  // A point on a removed storey stops the operation here. Stamps already renumbered do no harm, as
  // next is then discarded.
  auto points = remap_network_point_storeys(next.network, model, map);
  if (!points) return std::unexpected(points.error());
  const auto [views, losing] = remap_sheet_view_storeys(next, model, map);
  notes.push_back("Geänderte Positionen · " + std::to_string(stamps) + " Raumstempel · " +
                  std::to_string(*points) + " Technikpunkte · " + std::to_string(views) + " Planansichten");
  if (*points > 0) notes.push_back("Leitungslängen, Steigstränge und zugehörige Berechnungen prüfen.");
  if (losing == 1)
    notes.push_back(
        "Eine Ansicht verliert den Geschossbezug. Das betroffene Blatt vor der Ausgabe neu zuordnen.");
  else if (losing > 1)
    notes.push_back(
        std::to_string(losing) +
        " Ansichten verlieren den Geschossbezug. Betroffene Blätter vor der Ausgabe neu zuordnen.");

  // From here on the steps work on the renumbered state, so they have to follow all the remapping
  // above.
  gebaeude::recompute_derived_parts(next, next_working);
  resolve_local_object(next.references.links, next.identities);
  if (auto ok = baukoerper::resolve_building_bodies(next.volumes, next); !ok)
    return std::unexpected(ok.error());
  if (auto ok = check_profile_storey_refs(next.sketches, next); !ok) return std::unexpected(ok.error());
  if (!next.cuts.empty()) {
    auto lines = compare_link_results(next.cuts, model, next);
    if (!lines) return std::unexpected(lines.error());
    notes.insert(notes.end(), lines->begin(), lines->end());
  }
  if (auto ok = bindungen::propagate_dimension_bindings(working, model, next_working, next); !ok)
    return std::unexpected(ok.error());
  netze::rebuild_network_positions(next_working, next);
  raeume::sync_room_book(working, model, next_working, next);
  if (auto ok = modellkern::pruefung::check_model(next_working, next); !ok)
    return std::unexpected(ok.error());
  // Counts both the stamps that lost their storey and any that the room sync has put up for
  // review: 2 before and 5 after gives 3. A decrease is not reported.
  if (const std::size_t a = review_count(model), b = review_count(next); b > a)
    notes.push_back("Raumzuordnungen zur Prüfung · " + std::to_string(b - a));

  // The inputs are moved out last, because old refers into model and is used up to this point.
  out.before = StackState{std::move(working), std::move(model)};
  out.after = StackState{std::move(next_working), std::move(next)};
  return out;
}

}  // namespace ortval::stapel
