/*
 * Rebuilds one wall of a loaded IFC model as a local wall with its doors and windows, and refuses
 * at the first thing that does not fit. Geometry passes through wall_box_in_project into project
 * coordinates, still in IFC orientation, and the y axis is flipped only when local items are
 * built. adopt_marked_wall first settles source, storey and height, then gives the wall its id,
 * then its openings, which need that id as host. The mesh volume must confirm the result before it
 * is merged into a copy of the active list. The input is never changed, so a refusal leaves
 * nothing behind.
 */
#include "ortval-plan/src/dienste/referenzen/uebernahme/adoption.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/referenzen/lage.hpp"
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/korrektur/lage/placement.hpp"

namespace ortval::referenzen {
namespace {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using grundlage::fail;

std::string decimals(double v, int n) {
  return grundlage::text::decimal_comma(v, n);
}

const Item* find_item(const Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

struct Member {
  Assignment assignment;
};

}  // namespace

// Rotates the box about the vertical by north_deg, then shifts it by the alignment's origin. The
// centre keeps the IFC sign of y, while the direction is returned with y negated for the plan.
// With north_deg 90 an axis (1, 0) becomes about (0, 1) in the project and (0, -1) as direction.
grundlage::Result<WallBox> wall_box_in_project(const ReferenceElement& element, const Alignment& alignment) {
  if (!element.box)
    return fail("Kein eindeutig rechteckiger, senkrechter Extrusionskörper. Bleibt Referenz.");
  const ExtrudedBox& box = *element.box;
  double phi = alignment.north_deg * std::numbers::pi / 180.0, c = std::cos(phi), s = std::sin(phi);
  const Vec3& o = box.frame.origin;
  WallBox out;
  out.centre = {c * o[0] - s * o[1] + alignment.origin[0], s * o[0] + c * o[1] + alignment.origin[1]};
  out.base = o[2] + alignment.origin[2];
  double m = std::min(box.size_x, box.size_y), big = std::max(box.size_x, box.size_y);
  // The longer side must be at least 1.1 times the shorter, otherwise it is unclear which one is
  // the length: 0.30 by 0.32 is refused, 0.30 by 0.33 is about the limit. Writing the lower bound
  // as a negated comparison also refuses a NaN size.
  if (!(m >= 0.01) || m > 2.0 || 1.1 * m > big) return fail("Länge und Stärke sind nicht eindeutig.");
  const Vec3& axis = box.size_x > box.size_y ? box.frame.x_axis : box.frame.y_axis;
  out.direction = {c * axis[0] - s * axis[1], -(s * axis[0] + c * axis[1])};
  out.length = big;
  out.thickness = m;
  out.height = box.height;
  return out;
}

// Runs the same check against the list from before and compares the message text. An opening that
// passed before, or failed for another reason, therefore gives false.
bool opening_check_predates(const gebaeude::Items& before, const projekt::Book& model,
                            const gebaeude::Item& item, const std::string& message) {
  auto placed = check_opening_placement(before, model, item);
  return !placed && placed.error().text == message;
}

// Lengths are in metres, so the tolerance is a thousandth of a millimetre. The id is not compared,
// and swapped ends a and b count as a difference.
bool items_equal(const Item& a, const Item& b) {
  auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-6; };
  return a.kind == b.kind && a.host == b.host && near(a.a.x, b.a.x) && near(a.a.y, b.a.y) &&
         near(a.b.x, b.b.x) && near(a.b.y, b.b.y) && near(a.sill, b.sill) && near(a.height, b.height) &&
         near(a.thick, b.thick);
}

std::string item_text(const Item& item) {
  double len = std::hypot(item.b.x - item.a.x, item.b.y - item.a.y);
  if (item.kind == Kind::wall)
    return decimals(len * 1000, 0) + " × " + decimals(item.thick * 1000, 0) + " × " +
           decimals(item.height * 1000, 0);
  return decimals(len * 1000, 0) + " × " + decimals(item.height * 1000, 0) + " mm · UK " +
         decimals(item.sill * 1000, 0);
}

// A link holds the wall itself plus one member for each opening, hence the one added: a wall with
// two openings needs three members.
bool link_outdated(const ReferenceElement& wall, const std::string& storey_key, const Imported& link) {
  return link.members.size() != wall.related.size() + 1 || link.level != storey_key;
}

void drop_links_of_wall(std::vector<Imported>& links, const std::string& wall_key) {
  std::erase_if(links, [&](const Imported& l) { return l.wall == wall_key; });
}

// Measures the other wall's ends in the axes of w, across and along. Both ends must lie equally
// far from the axis within 0.5 mm, the bodies must overlap in thickness by more than 0.1 mm, and
// the shared run must exceed 0.5 mm. Two 0.24 walls set 0.24 apart only touch and do not count.
// The wall's own id is skipped, so adopting it again does not collide with itself, and a wall
// without length gives false.
bool parallel_wall_exists(const Items& items, const Item& w) {
  double dx = w.b.x - w.a.x, dy = w.b.y - w.a.y, len = std::hypot(dx, dy);
  if (!(len > 0)) return false;
  double tx = dx / len, ty = dy / len;
  for (const Item& x : items) {
    if (x.kind != Kind::wall || x.id == w.id) continue;
    auto dist = [&](gebaeude::Pt p) { return -(p.x - w.a.x) * ty + (p.y - w.a.y) * tx; };
    auto along = [&](gebaeude::Pt p) { return (p.x - w.a.x) * tx + (p.y - w.a.y) * ty; };
    double da = dist(x.a), db = dist(x.b);
    if (std::fabs(da - db) > 5e-4) continue;
    if (!(std::fabs(da) < (x.thick + w.thick) / 2 - 1e-4)) continue;
    double lo = std::max(0.0, std::min(along(x.a), along(x.b))),
           hi = std::min(len, std::max(along(x.a), along(x.b)));
    if (hi - lo > 5e-4) return true;
  }
  return false;
}

// The propagation works on copies of both list and model. The list is handed back only on success,
// and the copied model is dropped, so the caller's model stays as it is.
grundlage::Result<void> reapply_dimension_bindings(const Items& active, const projekt::Book& model,
                                                   Items& changed) {
  projekt::Book copy = gebaeude::clone_model(model);
  Items list = changed;
  if (auto ok = bindungen::propagate_dimension_bindings(active, model, list, copy); !ok) return ok;
  changed = std::move(list);
  return {};
}

// With keep_local the local items stay untouched and only the link is renewed, yet every check of
// the source up to the volume still applies.
grundlage::Result<AdoptionResult> adopt_marked_wall(const AdoptionInput& in, const WallMark& mark) {
  if (!in.own_model) return fail("Das eigene Modell fehlt.");
  if (mark.slot > 1) return fail("Eine IFC-Wand auswählen.");
  const ReferenceModel* model = in.models[mark.slot];
  if (!model) return fail("Eine lokale IFC-Datei laden.");
  const auto& source = in.references.sources[mark.slot];
  if (!source) return fail("Das eigene Modell ist keine externe Quelle.");
  bool scale_note = std::any_of(model->notes.begin(), model->notes.end(), [](const std::string& n) {
    return n.find("Maßstab prüfen") != std::string::npos;
  });
  // The loaded file must be the very state recorded in the settings, and a scale note from the
  // reader blocks the adoption because every length taken from the file would be in doubt.
  if (model->fingerprint != source->fingerprint || scale_note)
    return fail("Maßstab oder Dateistand prüfen. Die Übernahme ist gesperrt.");
  auto found = model->elements.find(mark.key);
  const ReferenceElement* wall = is_wall_class(found == model->elements.end() ? nullptr : &found->second);
  if (!wall) return fail("Eine IFC-Wand auswählen.");
  // The storey has to be unique because its key is stored in the link and compared on the next
  // adoption.
  if (wall->containers.size() != 1) return fail("Keine eindeutige Geschosszuordnung. Bleibt Referenz.");
  const std::string& storey_key = wall->containers.front();
  auto storey_it = model->elements.find(storey_key);
  if (storey_it == model->elements.end() || storey_it->second.ifc_class != "IFCBUILDINGSTOREY")
    return fail("IFC-Geschoss fehlt.");
  const ReferenceElement& storey = storey_it->second;
  const Alignment alignment = source_alignment(in.references, mark.slot);
  auto box = wall_box_in_project(*wall, alignment);
  if (!box) return std::unexpected(box.error());

  const projekt::Book& own = *in.own_model;
  const auto& house = own.house;
  std::size_t active = projekt::active_storey(own);
  // Without a house the active storey lies at 0. Both the wall's base and the storey's own
  // placement must meet this level within 1 mm, since a local wall carries no base height of its
  // own here.
  double level = house ? bezug::storey_elevation(*house, active) : 0.0;
  if (std::fabs(box->base - level) > 0.001 || !storey.placement ||
      std::fabs(storey.placement->origin[2] + alignment.origin[2] - level) > 0.001)
    return fail("Höhenbezug " + decimals(box->base, 3) + " m passt nicht zur aktiven Ebene bei " +
                decimals(level, 3) + " m.");
  // The earlier link is found by the wall's key alone. When there is one, all ids come from it and
  // no fresh id is given out.
  const Imported* earlier = nullptr;
  for (const Imported& l : in.references.links)
    if (l.wall == mark.key) {
      earlier = &l;
      break;
    }
  if (earlier && link_outdated(*wall, storey_key, *earlier))
    return fail("Anzahl der Öffnungen oder Quellgeschoss geändert. Zuordnung einzeln prüfen.");

  // Ids are gathered over all storeys, not just the active one, so that a fresh id is not already
  // in use on another level. The set is sorted, so its last entry is the highest id and counting
  // starts from there.
  std::set<std::uint32_t> used;
  for (const Item& it : in.items) used.insert(it.id);
  if (house)
    for (std::size_t n = 0; n < house->levels.size(); ++n)
      if (const Items* list = gebaeude::storey_items_of(*house, in.items, n))
        for (const Item& it : *list) used.insert(it.id);
  std::uint32_t counter = used.empty() ? 0 : *used.rbegin();

  // The local id of an item built from the source, through the earlier link or fresh.
  auto assign = [&](const std::string& guid,
                    const std::optional<std::string>& opening,
                    Item& item,
                    std::uint32_t host) -> grundlage::Result<Assignment> {
    Assignment a;
    a.guid = guid;
    a.opening = opening;
    // A member matches by source key, opening key and kind together. If a window has become a door
    // in the source, no member fits and the adoption is refused instead of changing the kind under
    // the same id.
    if (earlier) {
      const Assignment* member = nullptr;
      for (const Assignment& m : earlier->members)
        if (m.guid == guid && m.opening == opening && m.initial.kind == item.kind) {
          member = &m;
          break;
        }
      if (!member) return fail("Zuordnung der Öffnungen nicht eindeutig. Bleibt Referenz.");
      item.id = member->initial.id;
      // Only the active list is searched, so an item that now lies on another storey counts as
      // missing.
      const Item* local = find_item(in.items, item.id);
      // A member made new has no token yet: the local item it became is taken as matched, and its token
      // is recorded for the next adoption.
      std::string token = identitaet::identity_token_u32(own.identities, "item", item.id);
      if (!local || local->kind != item.kind || local->host != host ||
          (!member->token.empty() && token != member->token))
        return fail("Lokales Objekt fehlt, wurde ersetzt oder gehört zu einer anderen Ebene.");
      a.token = token;
    } else {
      do ++counter;
      while (used.contains(counter));
      used.insert(counter);
      item.id = counter;
    }
    // Taken after the id is set, so the recorded state is the source's geometry under the local
    // id, also when the local item is kept as it is.
    a.initial = item;
    return a;
  };

  // The two directions differ only in the sign of y. Distances to the centre c have to be measured
  // with ui, while the ends of local items are built with u.
  const std::array<double, 2>& u = box->direction;  // plan orientation
  const std::array<double, 2> ui{u[0], -u[1]};      // IFC orientation
  const std::array<double, 2>& c = box->centre;
  double L = box->length, t = box->thickness, h = box->height, z0 = box->base;
  Item wall_item;
  wall_item.kind = Kind::wall;
  // The y of the centre is negated here to reach the plan. A centre (5, 2) with direction (1, 0)
  // and length 10 gives the ends (0, -2) and (10, -2).
  wall_item.a = {c[0] - u[0] * L / 2, -c[1] - u[1] * L / 2};
  wall_item.b = {c[0] + u[0] * L / 2, -c[1] + u[1] * L / 2};
  wall_item.thick = t;
  wall_item.height = h;
  std::vector<Assignment> members;
  // Must run before the openings, because it writes the id into wall_item that they take as host.
  // A wall itself has host 0.
  auto wall_assignment = assign(mark.key, std::nullopt, wall_item, 0);
  if (!wall_assignment) return std::unexpected(wall_assignment.error());
  members.push_back(*wall_assignment);
  double volume = L * t * h;

  for (const std::string& opening_key : wall->related) {
    auto op = model->elements.find(opening_key);
    if (op == model->elements.end() || op->second.ifc_class != "IFCOPENINGELEMENT")
      return fail("Öffnungsbezug fehlt.");
    // An empty opening, or one with several fillings, has no single door or window that could
    // stand for it.
    if (op->second.related.size() != 1)
      return fail("Keine eindeutige Tür oder Fensterfüllung. Bleibt Referenz.");
    auto fill = model->elements.find(op->second.related.front());
    if (fill == model->elements.end()) return fail("Füllung fehlt.");
    const std::string& cls = fill->second.ifc_class;
    Kind kind;
    if (cls == "IFCDOOR" || cls == "IFCDOORSTANDARDCASE")
      kind = Kind::door;
    else if (cls == "IFCWINDOW" || cls == "IFCWINDOWSTANDARDCASE")
      kind = Kind::window;
    else
      return fail("Nur Fenster und Türen sind als Füllung unterstützt.");
    auto ob = wall_box_in_project(op->second, alignment);
    if (!ob) return std::unexpected(ob.error());
    double w = ob->length, d = ob->thickness, ho = ob->height, zo = ob->base;
    const std::array<double, 2>& p = ob->centre;
    // Distance of the opening's centre from the wall axis. An opening deeper than the wall may sit
    // off the axis by half the surplus: 0.30 deep in a 0.24 wall allows 0.03, plus 0.1 mm. The
    // direction may point either way along the wall, hence the absolute value.
    double axis_distance = std::fabs(-(p[0] - c[0]) * ui[1] + (p[1] - c[1]) * ui[0]);
    if (std::fabs(ob->direction[0] * u[0] + ob->direction[1] * u[1]) < 0.9999999 || d < t - 0.0001 ||
        axis_distance > (d - t) / 2 + 0.0001)
      return fail("Der Durchbruch liegt nicht gerade und vollständig in der Wand.");
    // Projects the opening's centre onto the wall axis, so the local item lies exactly on the axis
    // even if the opening was slightly off it.
    double s = (p[0] - c[0]) * ui[0] + (p[1] - c[1]) * ui[1];
    std::array<double, 2> P{c[0] + s * ui[0], c[1] + s * ui[1]};
    const auto& tris = fill->second.triangles;
    // Extent of the filling's mesh as seen from the opening: along the wall from its centre,
    // upwards from its base, and across from the wall axis.
    double lo_along = INFINITY, hi_along = -INFINITY, lo_up = INFINITY, hi_up = -INFINITY,
           lo_across = INFINITY, hi_across = -INFINITY;
    for (const Triangle& tri : tris)
      for (const auto& corner : tri) {
        Point q = place_in_project(alignment, corner);
        double along = (q[0] - P[0]) * ui[0] + (q[1] - P[1]) * ui[1];
        double across = -(q[0] - P[0]) * ui[1] + (q[1] - P[1]) * ui[0];
        double up = q[2] - zo;
        lo_along = std::min(lo_along, along), hi_along = std::max(hi_along, along);
        lo_across = std::min(lo_across, across), hi_across = std::max(hi_across, across);
        lo_up = std::min(lo_up, up), hi_up = std::max(hi_up, up);
      }
    // Along and upwards the filling must match the opening within 2 mm at both ends; across it
    // only has to reach into the wall's thickness. A door 1.01 wide must span about -0.505 to
    // 0.505. The negated comparisons refuse NaN as well.
    if (tris.empty() || !(std::fabs(lo_along + w / 2) <= 0.002) || !(std::fabs(hi_along - w / 2) <= 0.002) ||
        !(std::fabs(lo_up) <= 0.002) || !(std::fabs(hi_up - ho) <= 0.002) || !(hi_across >= -t / 2) ||
        !(lo_across <= t / 2))
      return fail("Füllung und Öffnung stimmen geometrisch nicht überein.");
    Item item;
    item.kind = kind;
    std::array<double, 2> pp{P[0], -P[1]};
    item.a = {pp[0] - u[0] * w / 2, pp[1] - u[1] * w / 2};
    item.b = {pp[0] + u[0] * w / 2, pp[1] + u[1] * w / 2};
    item.thick = t;
    item.height = ho;
    // The sill is relative to the wall's base; a rounding remainder below a thousandth of a
    // millimetre becomes an exact 0.
    item.sill = std::fabs(zo - z0) < 1e-6 ? 0.0 : zo - z0;
    item.host = wall_item.id;
    auto assignment = assign(fill->first, opening_key, item, wall_item.id);
    if (!assignment) return std::unexpected(assignment.error());
    members.push_back(*assignment);
    // Uses the wall's thickness, not the opening's depth, because only that part is cut out of the
    // wall.
    volume -= w * ho * t;
  }
  // A wall of 10 × 0.24 × 2.5 has 6.0 m³; a door of 1.01 × 2.135 leaves 5.482, and the mesh may
  // differ by about 0.0011. Below 1 m³ the allowance stays at 0.0002. This catches cuts or shapes
  // that the box and its openings do not describe.
  if (wall->triangles.empty() || !wall->volume ||
      !(std::fabs(*wall->volume - volume) <= std::max(1.0, volume) * 0.0002))
    return fail("Das Netz bestätigt die rekonstruierte Wand nicht. Bleibt Referenz.");

  AdoptionResult result;
  result.wall_id = wall_item.id;
  result.items = in.items;
  result.notes.push_back(storey.name + " → " + gebaeude::storey_label(own, active) + "   ·   " +
                         std::to_string(wall->related.size()) + " Öffnungen");
  for (const Assignment& m : members) {
    result.notes.push_back(std::string(gebaeude::kind_word(m.initial.kind)) + "   ·   Quelle " +
                           item_text(m.initial));
    // Searched anew for each member, since a push_back below may move the list and leave older
    // iterators invalid.
    auto local = std::find_if(
        result.items.begin(), result.items.end(), [&](const Item& it) { return it.id == m.initial.id; });
    if (local != result.items.end() && !items_equal(*local, m.initial)) {
      result.notes.push_back(
          "Lokal   " + item_text(*local) + "   ·   Δ Lage " +
          decimals(std::hypot(local->a.x - m.initial.a.x, local->a.y - m.initial.a.y) * 1000, 1) + " mm");
      result.changed = true;
    }
    if (mark.keep_local) {
      // Reached when the wall was never adopted, as fresh ids have no local item yet.
      if (local == result.items.end()) return fail("Noch keine lokale Zuordnung vorhanden.");
    } else if (local != result.items.end()) {
      *local = m.initial;
    } else {
      result.items.push_back(m.initial);
    }
  }
  if (!mark.keep_local) {
    // Checked against the list from before the adoption, which does not yet contain the rebuilt
    // wall at its new place.
    if (parallel_wall_exists(in.items, wall_item))
      return fail("Eine parallele Bestandswand liegt bereits an dieser Stelle.");
    if (auto ok = kern::check_storey_items(result.items); !ok) return std::unexpected(ok.error());
    // All openings of the storey are checked, as the new wall may also disturb others. Only an
    // opening in another wall that already existed and already failed with the same text is let
    // through; the adopted wall's own openings get no such excuse.
    for (const Item& it : result.items) {
      if (it.kind != Kind::door && it.kind != Kind::window) continue;
      auto ok = check_opening_placement(result.items, own, it);
      if (ok) continue;
      bool excused = it.host != wall_item.id && find_item(in.items, it.id);
      if (excused) excused = opening_check_predates(in.items, own, it, ok.error().text);
      if (!excused) return std::unexpected(ok.error());
    }
    if (house)
      if (auto ok = gebaeude::validate_house(*house, result.items); !ok) return std::unexpected(ok.error());
    // The bindings run on a trial copy. If they would move anything, the adoption is refused, so
    // the result never includes changes the user was not shown.
    Items bound = result.items;
    if (auto ok = reapply_dimension_bindings(in.items, own, bound); !ok) return std::unexpected(ok.error());
    if (!gebaeude::same_items(bound, result.items))
      return fail("Bestehende Maßbindungen erfordern weitere Änderungen. Zuerst diese prüfen.");
  }
  // Old links of this wall are removed before the new one is added, which keeps one link per wall.
  result.links = in.references.links;
  drop_links_of_wall(result.links, mark.key);
  Imported link;
  link.wall = mark.key;
  link.level = storey_key;
  link.slot = mark.slot;
  link.fingerprint = model->fingerprint;
  link.keep = mark.keep_local;
  link.members = std::move(members);
  result.links.push_back(std::move(link));
  return result;
}

}  // namespace ortval::referenzen
