/*
 * Collects changes to walls, doors and windows against one revision of a plan document and applies
 * them as a unit. A change list is opened from the document, filled through the add functions and
 * handed to the run step, which works on copies and assigns the document as its last act.
 * Components are named by project uid and identity token, and such a reference has to resolve to a
 * storey and position before an item can be read or replaced. Openings are handled as values
 * measured along their host wall and turned back into end points when the wall's final axis is
 * known. The remaining functions derive the frame of a wall and the slab outline of a storey.
 */
#include "ortval-plan/src/dienste/modellkern/transaktion/transaction.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Grundlage/numbers/total_order.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/identitaet/erneuerung/renewal.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/platte/outline.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/stapel/objekte/objekte.hpp"

namespace ortval::modellkern::transaktion {
namespace {

using gebaeude::Kind;
using gebaeude::Opening;
using grundlage::fail;
using grundlage::Result;

// Slightly under 1 mm, so a length of 0.001 m that lost a little to rounding in hypot still counts
// as valid.
constexpr double min_axis_m = 9.9999e-4;
// Serves three purposes: the smallest offset that counts as a change, the slack where openings
// meet wall ends or each other, and the allowed drift of end points after the store round trip.
constexpr double tol_m = 1e-8;

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

// The finished item together with the slot it replaces; the slot stays valid because the
// transaction overwrites items and does not insert or remove them.
struct Update {
  abbild::Place place;
  Item item;
};

}  // namespace

// The message is copied into the list before it is moved into the returned error; the other order
// would store an emptied string.
Result<void> fail_transaction(ChangeList& list, std::string message) {
  list.failure = message;
  return fail(std::move(message));
}

ChangeList open_change_list(const ModelImage& document) {
  return ChangeList{document.content_digest, document.revision, std::nullopt, {}};
}

// A component may appear once per list. A second change for the same reference does not replace
// the first but fails the whole list, so run_model_transaction will refuse it even if the caller
// ignores this result.
Result<void> add_transaction_change(ChangeList& list, const ObjectRef& ref, ComponentChange change) {
  if (list.failure) return fail(*list.failure);
  if (list.changes.contains(ref))
    return fail_transaction(list, "Das Bauteil ist in diesem Vorgang bereits geändert.");
  list.changes.emplace(ref, std::move(change));
  return {};
}

// NaN, infinity and shifts below 1e-8 m, zero included, fail the list. Whether the shifted opening
// still fits its wall is decided in run_model_transaction, where the wall's final length is known.
Result<void> add_offset_change(ChangeList& list, const ObjectRef& ref, double offset) {
  if (list.failure) return fail(*list.failure);
  if (!std::isfinite(offset) || std::fabs(offset) < tol_m)
    return fail_transaction(list, "Gib einen gültigen Versatz in Metern an.");
  return add_transaction_change(list, ref, OffsetChange{offset});
}

// The reference is not resolved here: that it names a wall and that the axis is long enough is
// tested in run_model_transaction.
Result<void> add_axis_change(ChangeList& list, const ObjectRef& ref, double ax, double ay, double bx,
                             double by, double thick, double height) {
  return add_transaction_change(list, ref, AxisChange{{ax, ay}, {bx, by}, thick, height});
}

const Items& items_of_storey(const ModelImage& d, std::size_t n) {
  return gebaeude::storey_items_at(d.model, d.working, n);
}

std::string token_of_item(const ModelImage& d, std::uint32_t id) {
  return abbild::item_token(d.model.identities, id);
}

// An unmapped id yields its plain number as token, so the index lookup is what decides whether the
// document really holds the item.
Result<ObjectRef> make_object_ref(const ModelImage& d, std::uint32_t local_id) {
  std::string token = token_of_item(d, local_id);
  if (!d.token_index.contains(token))
    return fail("Das Bauteil wurde entfernt oder ersetzt. Bitte erneut auswählen.");
  return ObjectRef{d.model.meta.uid, token};
}

// The project is compared first, because a token has meaning only within its own project and could
// match an unrelated item elsewhere. The resulting place is the storey number and the position in
// that storey's list.
Result<abbild::Place> resolve_object_ref(const ModelImage& d, const ObjectRef& ref) {
  if (ref.project != d.model.meta.uid) return fail("Der Objektbezug stammt aus einem anderen Projekt.");
  auto it = d.token_index.find(ref.token);
  if (it == d.token_index.end())
    return fail("Das Bauteil wurde entfernt oder ersetzt. Bitte erneut auswählen.");
  return it->second;
}

// The place has to come from this same document, by resolve_object_ref or openings_by_host. The
// reference points into the document and must not be used after the document is replaced.
const Item& item_at(const ModelImage& d, abbild::Place p) {
  return items_of_storey(d, p.first)[p.second];
}

// Returns a copy, so the result stays usable when the document moves on to its next revision.
Result<Item> object_ref_item(const ModelImage& d, const ObjectRef& ref) {
  auto place = resolve_object_ref(d, ref);
  if (!place) return std::unexpected(place.error());
  return item_at(d, *place);
}

namespace {

// The host wall of a door or window, through the wall's own reference.
Result<Item> opening_host_wall(const ModelImage& d, const Item& opening) {
  // The host id takes the detour over the token, so an opening whose wall is gone ends in the
  // resolution's message instead of a wrong item.
  auto host = make_object_ref(d, opening.host);
  if (!host) return std::unexpected(host.error());
  return object_ref_item(d, *host);
}

}  // namespace

Result<Opening> opening_placement(const ModelImage& d, const ObjectRef& ref) {
  auto place = resolve_object_ref(d, ref);
  if (!place) return std::unexpected(place.error());
  const Item& item = item_at(d, *place);
  if (!is_opening(item.kind)) return fail("Bitte eine Öffnung wählen.");
  auto wall = opening_host_wall(d, item);
  if (!wall) return std::unexpected(wall.error());
  // Dereferencing the reference without a test is fine here: opening_host_wall has just built one
  // from the same host id and succeeded.
  return abbild::place_opening_on_wall(*wall, item, *make_object_ref(d, item.host));
}

// Turns values along the wall into end points. On a wall from (0, 0) to (4, 0), center 1.5 and
// width 1 give the points (1, 0) and (2, 0); a reversed opening gets them swapped.
Result<Item> place_opening_on_wall(const Opening& v, const Item& opening, const Item& wall) {
  double dx = wall.b.x - wall.a.x, dy = wall.b.y - wall.a.y, len = std::hypot(dx, dy);
  if (wall.kind != Kind::wall || !std::isfinite(len) || len < min_axis_m)
    return fail("Für den lokalen Bezug ist eine gültige Wandachse nötig.");
  // With a 4 m wall and a 1 m opening the center may lie from 0.5 to 3.5. Vertically, sill 0.9
  // plus height 1.5 needs a wall of 2.4 m. The finite tests matter because NaN would slip through
  // a negated comparison such as the one on the sill.
  bool fits = std::isfinite(v.center) && std::isfinite(v.width) && v.width >= min_axis_m &&
              v.center - v.width / 2 >= -tol_m && v.center + v.width / 2 <= len + tol_m &&
              std::isfinite(v.sill) && !(v.sill < 0) && std::isfinite(v.height) && v.height >= 0.001 &&
              v.sill + v.height <= wall.height + tol_m;
  if (!fits)
    return fail("Öffnung " + std::to_string(opening.id) + " passt mit diesen Maßen nicht in Wand " +
                std::to_string(wall.id) + ".");
  // The length was found to be at least min_axis_m above, so the division cannot hit zero.
  gebaeude::Pt t{dx / len, dy / len};
  gebaeude::Pt p0{wall.a.x + t.x * (v.center - v.width / 2), wall.a.y + t.y * (v.center - v.width / 2)};
  gebaeude::Pt p1{wall.a.x + t.x * (v.center + v.width / 2), wall.a.y + t.y * (v.center + v.width / 2)};
  // Starting from the old item keeps its id, kind and host; the thickness is taken from the wall,
  // so an opening follows a wall that became thicker or thinner.
  Item out = opening;
  out.a = v.reversed ? p1 : p0;
  out.b = v.reversed ? p0 : p1;
  out.thick = wall.thick;
  out.sill = v.sill;
  out.height = v.height;
  out.back_swing = v.back_swing;
  return out;
}

Result<Item> place_new_opening(const Items& items, std::uint32_t host, double x, double y, double width,
                               Kind kind) {
  if (!is_opening(kind)) return fail("Wähle eine Tür oder ein Fenster.");
  Item item;
  // Starting measures for a new opening: a door stands on the floor and is 2.1 m high, a window
  // begins at 0.9 m and ends at 2.4 m.
  item.thick = 0.24;
  item.height = kind == Kind::door ? 2.1 : 1.5;
  item.sill = kind == Kind::door ? 0.0 : 0.9;
  item.host = host;
  item.kind = kind;
  // The comparisons are written negated so that a NaN coordinate is refused too; a plain
  // greater-than test would let it pass.
  if (!(std::fabs(x) <= 100000.0) || !(std::fabs(y) <= 100000.0) || !std::isfinite(width) ||
      width < min_axis_m)
    return fail("Wähle eine gültige Position und eine Öffnungsbreite ab 1 mm.");
  if (auto r = kern::place_opening(items, item, x, y, width); !r) return std::unexpected(r.error());
  auto wall = kern::find_host_wall(items, item.host, x, y);
  if (!wall) return std::unexpected(wall.error());
  auto mine = kern::opening_span(**wall, item);
  if (!mine) return std::unexpected(mine.error());
  // Two spans on the same wall collide when each starts before the other ends, less the tolerance.
  // A new span from 2.0 to 3.0 beside one from 1.0 to 2.0 merely touches and is accepted. An
  // existing opening whose span cannot be determined does not block the place.
  for (const Item& other : items) {
    if (!is_opening(other.kind) || other.host != item.host) continue;
    auto span = kern::opening_span(**wall, other);
    if (span && mine->start < span->end - tol_m && span->start < mine->end - tol_m)
      return fail("Hier liegt bereits die Öffnung " + std::to_string(other.id) + ".");
  }
  return item;
}

// Runs in stages: resolve the changes into final walls and openings, write them into copies, bring
// the dependent parts up to date, pass the result through the store image and compare it with what
// was asked for. An error at any stage returns before the document is assigned.
Result<Revision> run_model_transaction(ModelImage& d, ChangeList list) {
  if (list.failure) return fail(*list.failure);
  // Both number and digest must match, since the changes were prepared against exactly that
  // content and may no longer fit another.
  if (d.revision != list.base_revision || d.content_digest != list.base_digest)
    return fail("Revisionskonflikt. Der Plan wurde inzwischen geändert. Bitte den Vorschlag erneut prüfen.");
  if (list.changes.empty()) return fail("Es sind keine Änderungen vorgemerkt.");

  // Keyed by item id, so a wall or opening has one final state however many stages touch it.
  std::map<std::uint32_t, Update> walls;
  std::map<std::uint32_t, std::pair<abbild::Place, Opening>> openings;
  for (const auto& [ref, change] : list.changes) {
    auto place = resolve_object_ref(d, ref);
    if (!place) return std::unexpected(place.error());
    const Item& item = item_at(d, *place);
    if (auto* axis = std::get_if<AxisChange>(&change)) {
      if (item.kind != Kind::wall) return fail("Die neue Achse braucht einen Wandbezug.");
      double len = std::hypot(axis->b.x - axis->a.x, axis->b.y - axis->a.y);
      if (!std::isfinite(len) || len < min_axis_m)
        return fail("Für den lokalen Bezug ist eine gültige Wandachse nötig.");
      // The copy keeps what an axis change does not carry, such as the id.
      Item w = item;
      w.a = axis->a;
      w.b = axis->b;
      w.thick = axis->thick;
      w.height = axis->height;
      walls[item.id] = Update{*place, w};
      continue;
    }
    // What remains are changes to openings; an offset aimed at a wall ends here, because
    // opening_placement refuses items that are neither door nor window.
    auto current = opening_placement(d, ref);
    if (!current) return std::unexpected(current.error());
    if (auto* o = std::get_if<OpeningChange>(&change)) {
      // An opening may change its measures but not its wall within a transaction.
      if (!(o->opening.host == current->host)) return fail("Der Wandbezug der Öffnung wurde ausgetauscht.");
      openings[item.id] = {*place, o->opening};
    } else {
      // The offset is added to the stored center: 1.5 with an offset of 0.3 becomes 1.8, and -0.3
      // moves it towards the wall's start.
      Opening moved = *current;
      moved.center += std::get<OffsetChange>(change).offset;
      openings[item.id] = {*place, moved};
    }
  }
  // Openings on a moved wall keep their place measured from the wall's start.
  for (const auto& [id, update] : walls) {
    auto hosted = d.openings_by_host.find(id);
    if (hosted == d.openings_by_host.end()) continue;
    for (const abbild::Place& p : hosted->second) {
      const Item& o = item_at(d, p);
      // An opening with a change of its own keeps that change; writing the stored placement here
      // would undo it.
      if (openings.contains(o.id)) continue;
      auto ref = make_object_ref(d, o.id);
      if (!ref) return std::unexpected(ref.error());
      auto current = opening_placement(d, *ref);
      if (!current) return std::unexpected(current.error());
      // The placement is read from the unchanged document. If a 4 m wall is lengthened to 5 m at
      // its end, an opening at 1.5 stays at 1.5 from the start.
      openings[o.id] = {p, *current};
    }
  }
  std::vector<Update> updates;
  for (const auto& [id, u] : walls) updates.push_back(u);
  for (const auto& [id, po] : openings) {
    const Item& o = item_at(d, po.first);
    Item wall;
    // A wall changed in the same transaction counts with its new axis, thickness and height. An
    // opening that no longer fits, for example on a shortened wall, fails the whole transaction.
    if (auto w = walls.find(o.host); w != walls.end()) {
      wall = w->second.item;
    } else {
      auto current = opening_host_wall(d, o);
      if (!current) return std::unexpected(current.error());
      wall = std::move(*current);
    }
    auto placed = place_opening_on_wall(po.second, o, wall);
    if (!placed) return std::unexpected(placed.error());
    updates.push_back({po.first, *placed});
  }

  Items working = d.working;
  projekt::Book model = gebaeude::clone_model(d.model);
  std::size_t active = projekt::active_storey(model);
  std::map<std::size_t, Items> touched;
  for (const Update& u : updates) {
    // The active storey's items live in the working list, those of other storeys in the stored
    // plan of their level.
    if (u.place.first == active) {
      working[u.place.second] = u.item;
    } else {
      auto [it, fresh] = touched.try_emplace(u.place.first);
      // The stored list is copied for the first update of a storey only; copying it again for a
      // second one would discard the first.
      if (fresh) it->second = model.house->levels[u.place.first].plan->items;
      it->second[u.place.second] = u.item;
    }
  }
  for (auto& [s, items] : touched) gebaeude::store_plan(model.house->levels[s], std::move(items));
  // Bindings compare old and new state and may carry a changed measure on to other items, so they
  // run once the updates are in place.
  if (auto r = bindungen::propagate_dimension_bindings(d.working, d.model, working, model); !r)
    return std::unexpected(r.error());
  // The tokens come first: the storey-stack references, the network anchors and the room keys read them.
  identitaet::update_identity_tokens(d.working, d.model, working, model);
  stapel::resolve_local_object(model.references.links, model.identities);
  netze::rebuild_network_positions(working, model);
  raeume::sync_room_book(d.working, d.model, working, model);
  gebaeude::recompute_derived_parts(model, working);
  // The next revision is taken from this image and not from the working copies, so the document
  // holds what the store gives back.
  auto image = abbild::roundtrip_model_image(working, model);
  if (!image) return std::unexpected(image.error());
  for (const Update& u : updates) {
    const Item& got = item_at(*image, u.place);
    // Detects a requested value that did not survive, for instance because a binding set it back.
    // End points may drift by 1e-8 m, while thickness, height and sill must be exactly equal.
    bool same = got.id == u.item.id && std::hypot(got.a.x - u.item.a.x, got.a.y - u.item.a.y) <= tol_m &&
                std::hypot(got.b.x - u.item.b.x, got.b.y - u.item.b.y) <= tol_m &&
                got.thick == u.item.thick && got.height == u.item.height && got.sill == u.item.sill;
    if (!same)
      return fail("Eine Maßbindung widerspricht dem neuen Wert an Objekt " + std::to_string(u.item.id) + ".");
  }
  // Changes that cancel out or repeat the stored values do not use up a revision number.
  if (image->content_digest == d.content_digest) return fail("Die Parameter sind unverändert.");
  // One more would wrap to 0 and make the new state look older than its predecessor.
  if (d.revision == std::numeric_limits<std::uint64_t>::max())
    return fail("Keine weitere Modellrevision möglich.");
  image->revision = d.revision + 1;
  // The first write to the document. The returned revision is read from it afterwards, because the
  // image has been moved from.
  d = std::move(*image);
  return Revision{d.revision, d.content_digest};
}

// Empties the document by moving its parts out; the caller gives it up and must not read it again.
std::pair<Items, projekt::Book> take_document_model(ModelImage&& d) {
  return {std::move(d.working), std::move(d.model)};
}

Result<SlabOutline> storey_slab_outline(const projekt::Book& model, const Items& working,
                                        std::size_t storey) {
  if (!model.house) return fail("Im Modell fehlen Geschossplatten.");
  if (storey >= model.house->levels.size()) return fail("Dieses Geschoss fehlt.");
  const auto& plate = model.house->levels[storey].plate;
  // With a storey at 3.0 m, a slab of 0.2 and a finish of 0.05 the underside lies at 2.75 m.
  const double z = bezug::storey_elevation(*model.house, storey) - plate.slab - plate.finish;
  // Fewer than three points do not enclose an area, so such an outline counts as not stored.
  if (plate.outline.size() >= 3) return SlabOutline{plate.outline, z};
  auto outline = platte::build_slab_outline(*gebaeude::storey_items_of(*model.house, working, storey));
  if (!outline) return std::unexpected(outline.error());
  return SlabOutline{std::move(*outline), z};
}

Result<WallFrame> wall_local_frame(const Item& wall, double base, std::vector<Opening> openings) {
  const double dx = wall.b.x - wall.a.x, dy = wall.b.y - wall.a.y, len = std::hypot(dx, dy);
  if (wall.kind != Kind::wall || !std::isfinite(len) || len < min_axis_m)
    return fail("Für den lokalen Bezug ist eine gültige Wandachse nötig.");
  // Sorting needs a consistent order even if a center is NaN, which plain less-than does not give.
  // Openings with equal centers keep their incoming order.
  std::stable_sort(openings.begin(), openings.end(), [](const Opening& p, const Opening& q) {
    return grundlage::numbers::total_less(p.center, q.center);
  });
  WallFrame f;
  f.openings = std::move(openings);
  f.origin = wall.a;
  f.direction = {dx / len, dy / len};
  // The direction turned by a quarter to the left. For a wall from (0, 0) to (4, 0) with thickness
  // 0.24 it is (0, 1), and the corners run (0, -0.12), (4, -0.12), (4, 0.12), (0, 0.12).
  f.normal = {-f.direction.y, f.direction.x};
  f.length = len;
  const double t = wall.thick / 2;
  const auto at = [&](gebaeude::Pt p, double s) {
    return gebaeude::Pt{p.x + s * f.normal.x, p.y + s * f.normal.y};
  };
  f.corners = {at(wall.a, -t), at(wall.b, -t), at(wall.b, t), at(wall.a, t)};
  f.base = base;
  f.height = wall.height;
  f.thickness = wall.thick;
  return f;
}

// That the reference names a wall is tested last, by wall_local_frame. One opening that cannot be
// placed fails the whole frame, so a caller does not get a wall with some openings silently left
// out.
Result<WallFrame> wall_with_openings(const ModelImage& d, const ObjectRef& ref) {
  auto place = resolve_object_ref(d, ref);
  if (!place) return std::unexpected(place.error());
  const Item& wall = item_at(d, *place);
  const double base = d.model.house ? bezug::storey_elevation(*d.model.house, place->first) : 0.0;
  std::vector<Opening> openings;
  if (auto hosted = d.openings_by_host.find(wall.id); hosted != d.openings_by_host.end())
    for (const abbild::Place& p : hosted->second) {
      auto o = abbild::place_opening_on_wall(wall, item_at(d, p), ref);
      if (!o) return std::unexpected(o.error());
      openings.push_back(*o);
    }
  return wall_local_frame(wall, base, std::move(openings));
}

}  // namespace ortval::modellkern::transaktion
