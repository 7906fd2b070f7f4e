/*
 * Keeps dimension bindings true while a plan is edited. In each binding item b follows item a:
 * when the relation is broken, b is moved, turned or resized and a stays put.
 * propagate_dimension_bindings groups the bindings by storey and hands each group to
 * evaluate_storey_bindings, which repairs followers in dependency order, checks the group again
 * and then places the dimension items. verify_bindings finally measures the whole model anew,
 * without changing it, before the result is handed over. The groups hold pointers into the
 * constraint list of the model they were built from, so that list must not change while they are
 * in use.
 */
#include "ortval-plan/src/dienste/bindungen/auswertung/evaluation.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/korrektur/lage/placement.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"

namespace ortval::bindungen {
namespace {

using gebaeude::Kind;
using grundlage::fail;
// One bound serves two units: metres when lengths or points are compared, and the sine or cosine
// of an angle when it is held against cross or dot of unit directions.
constexpr double tol = link_tolerance;

// These two modes measure a distance and own a dimension item; parallel and square constrain
// direction and carry no dimension id.
bool distance_mode(BindingMode m) {
  return m == BindingMode::read || m == BindingMode::fixed;
}
bool anchorable(Kind k) {
  return k == Kind::wall || k == Kind::line || k == Kind::door || k == Kind::window;
}
bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

const Item* find_item(const Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

std::string missing_anchor(std::uint32_t id) {
  return "Bezug #" + std::to_string(id) + " fehlt oder wurde ersetzt. Zuerst die Bindung lösen.";
}

// Kind and host must match as well as the id, so an id that now belongs to a different sort of
// item, or to an opening on another wall, counts as missing.
const Item* resolve(const Anchor& a, const Items& items) {
  const Item* it = find_item(items, a.id);
  if (!it || it->kind != a.kind || it->host != a.host || !anchorable(it->kind)) return nullptr;
  return it;
}

// For unit vectors this is the sine of the angle from a to b, so it is near 0 for parallel
// directions, whether they point the same way or opposite ways.
double cross(Pt a, Pt b) {
  return a.x * b.y - a.y * b.x;
}
double dot(Pt a, Pt b) {
  return a.x * b.x + a.y * b.y;
}
double dist(Pt a, Pt b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The storey whose list first holds the item, else the active storey.
std::size_t storey_holding(const gebaeude::House& house, const Items& working, std::uint32_t id) {
  for (std::size_t n = 0; n < house.levels.size(); ++n)
    if (find_item(*gebaeude::storey_items_of(house, working, n), id)) return n;
  // An id found on no storey ends up here, and the anchor lookup on that storey then reports it as
  // missing.
  return house.active;
}

// Yields a link only if the binding is field for field the same as before. A binding that was
// edited or newly added gives null, which switches off the refusals meant for edits of the plan.
const Link* old_same_link(const projekt::Book& old_model, const Link& link) {
  for (const Link& l : old_model.constraints)
    if (l.no == link.no) return l == link ? &l : nullptr;
  return nullptr;
}

// Absent from both lists counts as unchanged; present in one alone counts as changed.
bool same_presence(const Items& old_items, const Items& items, std::uint32_t id) {
  const Item* a = find_item(old_items, id);
  const Item* b = find_item(items, id);
  if (!a && !b) return true;
  return a && b && *a == *b;
}

}  // namespace

// Walls offer both faces besides axis and ends, openings just their two reveals, and the remaining
// kinds no faces. This applies to distance bindings; direction bindings accept the axis alone.
bool feature_offered(Kind kind, AnchorFeature f) {
  switch (kind) {
    case Kind::wall:
      return true;
    case Kind::door:
    case Kind::window:
      return f == AnchorFeature::start || f == AnchorFeature::end;
    default:
      return f == AnchorFeature::axis || f == AnchorFeature::start || f == AnchorFeature::end;
  }
}

std::string_view feature_label(Kind kind, AnchorFeature f) {
  const bool opening = kind == Kind::door || kind == Kind::window;
  switch (f) {
    case AnchorFeature::axis:
      return "Achse";
    case AnchorFeature::minus:
      return "Kante \u2212";
    case AnchorFeature::plus:
      return "Kante +";
    case AnchorFeature::start:
      return opening ? "Laibung A" : "Anfang A";
    case AnchorFeature::end:
      return opening ? "Laibung B" : "Ende B";
  }
  return "Achse";
}

std::string_view mode_label(BindingMode mode) {
  switch (mode) {
    case BindingMode::read:
      return "Mitlaufend";
    case BindingMode::fixed:
      return "Fest";
    case BindingMode::parallel:
      return "Parallel";
    case BindingMode::square:
      return "90°";
  }
  return "Mitlaufend";
}

// The direction u runs from a to b and n is u turned left, so plus is the left face. A wall from
// (0,0) to (4,0) with thickness 0.24 gives axis point (2,0), minus (2,-0.12), plus (2,0.12), and
// start (0,0) with direction (0,1).
grundlage::Result<AnchorGeometry> anchor_geometry(const Anchor& anchor, const Items& items) {
  const Item* it = resolve(anchor, items);
  if (!it) return fail(missing_anchor(anchor.id));
  double len = dist(it->a, it->b);
  // The lower bound avoids a division by zero; an item of zero length gets a zero direction
  // instead of NaN.
  double l = std::max(len, tol);
  Pt u{(it->b.x - it->a.x) / l, (it->b.y - it->a.y) / l};
  Pt n{-u.y, u.x};
  Pt m{(it->a.x + it->b.x) / 2, (it->a.y + it->b.y) / 2};
  double h = it->thick / 2;
  switch (anchor.feature) {
    case AnchorFeature::axis:
      return AnchorGeometry{m, u};
    case AnchorFeature::minus:
      return AnchorGeometry{{m.x - h * n.x, m.y - h * n.y}, u};
    case AnchorFeature::plus:
      return AnchorGeometry{{m.x + h * n.x, m.y + h * n.y}, u};
    // The ends return the normal because the measuring line crosses the item there. Measuring from
    // start to end then gives the item's length.
    case AnchorFeature::start:
      return AnchorGeometry{it->a, n};
    case AnchorFeature::end:
      return AnchorGeometry{it->b, n};
  }
  return AnchorGeometry{m, u};
}

std::string item_short_label(const Item& item) {
  return gebaeude::component_label(item);
}

std::string link_label(std::uint32_t no) {
  return gebaeude::binding_number_label(no);
}

std::string format_length_m(double metres) {
  // Written as a negated comparison so that NaN also becomes 0, and so that a value like -0.0004
  // does not show as a negative zero.
  if (!(std::abs(metres) >= 0.0005)) metres = 0.0;
  return grundlage::text::decimal_comma(metres, 3) + " m";
}

// Returns a reference into working or into the house, valid as long as that list is neither
// replaced nor resized. A given storey must be an index into the house's levels.
const Items& storey_list(const projekt::Book& model, const Items& working,
                         std::optional<std::size_t> storey) {
  if (!model.house || !storey) return working;
  return *gebaeude::storey_items_of(*model.house, working, *storey);
}

// Stops at the first binding that breaks a rule. The storey is found through anchor a alone; b is
// then looked up in the same list, so a binding across two storeys fails as a missing anchor.
grundlage::Result<std::vector<StoreyLinks>> group_bindings_by_storey(const projekt::Book& model,
                                                                     const Items& working) {
  const auto& all = model.constraints;
  if (all.size() > max_links)
    return fail("Höchstens " + std::to_string(max_links) + " Maßbindungen pro Projekt.");
  std::set<std::uint32_t> numbers, dims;
  std::vector<StoreyLinks> groups;
  for (const Link& l : all) {
    std::string head = gebaeude::binding_label(l) + " · ";
    // Dimension id 0 means none and may repeat; every other dimension id belongs to exactly one
    // binding.
    if (!numbers.insert(l.no).second || (l.dim != 0 && !dims.insert(l.dim).second))
      return fail(head + "Kennung oder Maß doppelt belegt.");
    std::optional<std::size_t> storey;
    if (model.house) storey = storey_holding(*model.house, working, l.a.id);
    const Items& items = storey_list(model, working, storey);
    bool distance = distance_mode(l.mode);
    std::string invalid = head + "Ungültige Kennung, Länge oder Maßlage.";
    // A chained binding must store offset 0, since its place comes from the chain's base. The
    // negated range tests also reject NaN. A fixed distance is signed and must be between about 1
    // mm and 100000 m in magnitude, while the other modes must store 0.
    bool bad = l.no == 0 || l.a == l.b || (distance ? l.dim == 0 : l.dim != 0) ||
               (l.after && (!distance || l.offset != 0.0)) || !(std::abs(l.offset) <= 100000.0) ||
               !std::isfinite(l.distance) ||
               (l.mode == BindingMode::fixed
                    ? !(std::abs(l.distance) >= 0.0009999 && std::abs(l.distance) <= 100000.0)
                    : l.distance != 0.0);
    if (bad) return fail(invalid);
    for (const Anchor* an : {&l.a, &l.b}) {
      const Item* it = resolve(*an, items);
      if (!it) return fail(head + missing_anchor(an->id));
      // The identity token tells an item from a later one that took over the same id, which kind
      // and host alone could not do.
      if (an->key != identitaet::identity_token_u32(model.identities, "item", it->id))
        return fail(head + "Die Objektkennung von " + item_short_label(*it) + " hat sich geändert.");
      bool offered = distance ? feature_offered(it->kind, an->feature) : an->feature == AnchorFeature::axis;
      if (!offered) return fail(head + "Ungeeigneter Bezug bei " + item_short_label(*it) + ".");
      if (!distance && is_opening(it->kind)) return fail(invalid);
    }
    // A direction binding turns one item against another, so both anchors on one item would leave
    // nothing to turn.
    if (!distance && (l.a.id == l.b.id || l.offset != 0.0))
      return fail(head + "Zwei verschiedene Achsen wählen.");
    auto group =
        std::find_if(groups.begin(), groups.end(), [&](const StoreyLinks& g) { return g.storey == storey; });
    if (group == groups.end()) group = groups.insert(groups.end(), StoreyLinks{storey, {}});
    group->links.push_back(&l);
  }
  // An empty storey sorts before a numbered one. Inside a group the links keep the order of the
  // model's list.
  std::stable_sort(groups.begin(), groups.end(), [](const StoreyLinks& a, const StoreyLinks& b) {
    return a.storey < b.storey;
  });
  return groups;
}

// The distance is the cross product of d1 with the vector from p1 to p2. With p1 (0,0), d1 (1,0)
// and p2 (3,2) it is 1*2 - 0*3 = 2; a p2 of (3,-2) gives -2.
grundlage::Result<BindingMeasure> measure_binding(const Link& link, const Items& items) {
  auto a = anchor_geometry(link.a, items);
  if (!a) return std::unexpected(a.error());
  auto b = anchor_geometry(link.b, items);
  if (!b) return std::unexpected(b.error());
  // Between lines that are not parallel the distance would depend on the point chosen, so distance
  // modes stop here. Opposite directions pass.
  if (distance_mode(link.mode) && std::abs(cross(a->d, b->d)) > tol)
    return fail("Für ein Abstandsmaß parallele Bezüge wählen.");
  double s = a->d.x * (b->p.y - a->p.y) - a->d.y * (b->p.x - a->p.x);
  return BindingMeasure{a->p, a->d, b->p, b->d, s};
}

grundlage::Result<void> check_binding(const Link& link, const Items& items) {
  auto m = measure_binding(link, items);
  if (!m) return std::unexpected(m.error());
  switch (link.mode) {
    case BindingMode::read:
      // Nothing is left to compare: measuring has already established that both anchors exist and
      // are parallel.
      return {};
    case BindingMode::parallel:
      if (std::abs(cross(m->d1, m->d2)) > tol) return fail("Parallelität verletzt.");
      return {};
    case BindingMode::square:
      if (std::abs(dot(m->d1, m->d2)) > tol) return fail("Rechter Winkel verletzt.");
      return {};
    case BindingMode::fixed:
      // The signed values are compared, so the right length on the wrong side is still a
      // violation, although the message shows magnitudes.
      if (std::abs(m->s - link.distance) > tol)
        return fail("Soll " + format_length_m(std::abs(link.distance)) + " · Ist " +
                    format_length_m(std::abs(m->s)));
      return {};
  }
  return {};
}

// Follows the chain back to its base, so that every member lies on the line given by the base's
// anchor and offset. Expects the links of one storey, since predecessors are searched for in that
// list alone.
grundlage::Result<std::pair<Pt, Pt>> binding_dimension_line(const Link& link, const Items& items,
                                                            const std::vector<const Link*>& storey_links) {
  auto m = measure_binding(link, items);
  if (!m) return std::unexpected(m.error());
  if (std::abs(m->s) < 9.999e-4) return fail("Die Maßpunkte liegen weniger als 1 mm auseinander.");
  const Link* base = &link;
  if (link.after) {
    // Also keeps size() - 1 below from wrapping around when the list is empty.
    if (storey_links.size() <= 1) return fail("Die Maßkette schließt sich selbst.");
    std::size_t steps = 0;
    while (base->after) {
      // A chain of n links has at most n - 1 steps back to its base, so one step more proves a
      // loop.
      if (steps++ == storey_links.size() - 1) return fail("Die Maßkette schließt sich selbst.");
      const Link* next = nullptr;
      // The predecessor must still end at exactly the anchor where this link begins. Changing
      // either anchor breaks the chain and is reported instead of being drawn with a gap.
      for (const Link* l : storey_links)
        if (l->no == *base->after && distance_mode(l->mode) && l->b == base->a) {
          next = l;
          break;
        }
      if (!next)
        return fail("Anschluss an " + link_label(*base->after) + " fehlt. Zuerst die Maßkette trennen.");
      base = next;
    }
  }
  auto b = anchor_geometry(base->a, items);
  if (!b) return std::unexpected(b.error());
  Pt q{b->p.x + base->offset * b->d.x - m->p1.x, b->p.y + base->offset * b->d.y - m->p1.y};
  double t = dot(q, m->d1);
  Pt s{m->p1.x + t * m->d1.x, m->p1.y + t * m->d1.y};
  Pt e{s.x + m->s * -m->d1.y, s.y + m->s * m->d1.x};
  return std::pair{s, e};
}

// Read bindings drop out because they move nothing. With 1 driving 2 and 2 driving 3, the first
// wave holds the link to 2, as 1 follows nobody; the link to 3 comes in the second wave, once 2 is
// settled.
grundlage::Result<std::vector<const Link*>> order_bindings(const std::vector<const Link*>& storey_links) {
  std::vector<const Link*> rest;
  for (const Link* l : storey_links)
    if (l->mode != BindingMode::read) rest.push_back(l);
  std::vector<const Link*> out;
  while (!rest.empty()) {
    std::set<std::uint32_t> followers;
    for (const Link* l : rest) followers.insert(l->b.id);
    // An item is ready when none of its drivers is itself still waiting as a follower. A binding
    // from an item to itself does not block, and links to the same follower always share a wave.
    auto ready = [&](std::uint32_t object) {
      for (const Link* l : rest)
        if (l->b.id == object && l->a.id != object && followers.contains(l->a.id)) return false;
      return true;
    };
    std::vector<const Link*> wave, keep;
    for (const Link* l : rest) (ready(l->b.id) ? wave : keep).push_back(l);
    // No follower is ready, so the rest contains a cycle. The message may also name links that
    // merely hang off it.
    if (wave.empty()) {
      std::string labels;
      for (const Link* l : rest) labels += (labels.empty() ? "" : ", ") + link_label(l->no);
      return fail("Zyklische Bindungen " + labels + ". Eine Vorgabe lösen.");
    }
    // For one follower, direction bindings come before fixed distances: a turn would spoil a
    // distance already set, while a shift keeps the direction. The number as last key makes the
    // order independent of the list order.
    std::sort(wave.begin(), wave.end(), [](const Link* x, const Link* y) {
      if (x->b.id != y->b.id) return x->b.id < y->b.id;
      bool dx = x->mode != BindingMode::fixed, dy = y->mode != BindingMode::fixed;
      if (dx != dy) return dx;
      return x->no < y->no;
    });
    out.insert(out.end(), wave.begin(), wave.end());
    rest = std::move(keep);
  }
  return out;
}

std::string binding_error_message(const Link& failing, const std::vector<const Link*>& storey_links,
                                  const std::string& message) {
  std::string labels;
  for (const Link* l : storey_links) {
    if (l->no == failing.no || l->mode == BindingMode::read) continue;
    bool shares = l->a.id == failing.a.id || l->a.id == failing.b.id || l->b.id == failing.a.id ||
                  l->b.id == failing.b.id;
    if (shares) labels += (labels.empty() ? "" : ", ") + link_label(l->no);
  }
  if (labels.empty()) return gebaeude::binding_label(failing) + " · " + message;
  return gebaeude::binding_label(failing) + " und " + labels + " · " + message;
}

grundlage::Result<void> verify_bindings(const Items& working, const projekt::Book& model) {
  auto groups = group_bindings_by_storey(model, working);
  if (!groups) return std::unexpected(groups.error());
  for (const StoreyLinks& g : *groups) {
    const Items& items = storey_list(model, working, g.storey);
    // The order itself is not used here; the call refuses a cycle even when its bindings all
    // happen to measure true.
    if (auto order = order_bindings(g.links); !order) return std::unexpected(order.error());
    for (const Link* l : g.links) {
      auto failed = [&](const std::string& msg) { return fail(binding_error_message(*l, g.links, msg)); };
      if (auto ok = check_binding(*l, items); !ok) return failed(ok.error().text);
      if (!distance_mode(l->mode)) continue;
      auto line = binding_dimension_line(*l, items, g.links);
      if (!line) return failed(line.error().text);
      const Item* dim = find_item(items, l->dim);
      if (!dim || dim->kind != Kind::dim) return failed("Das gebundene Maß fehlt.");
      if (dist(dim->a, line->first) > tol || dist(dim->b, line->second) > tol)
        return failed("Das Maß stimmt nicht mit den Bezugsobjekten überein.");
    }
  }
  return {};
}

grundlage::Result<Items> evaluate_storey_bindings(const Items& old_items, const projekt::Book& old_model,
                                                  const Items& items, const projekt::Book& model,
                                                  const std::vector<const Link*>& links) {
  Items w = items;
  auto order = order_bindings(links);
  if (!order) return std::unexpected(order.error());
  for (const Link* l : *order) {
    auto failed = [&](const std::string& msg) { return fail(binding_error_message(*l, links, msg)); };
    // A binding that already holds is skipped, so its follower is not touched by rounding.
    if (check_binding(*l, w)) continue;
    auto m = measure_binding(*l, w);
    if (!m) return failed(m.error().text);
    const Item* follower = resolve(l->b, w);
    if (!follower) return failed(missing_anchor(l->b.id));
    Item changed = *follower;
    std::optional<kern::Op> change;
    Pt a = follower->a, b = follower->b;
    double len = dist(a, b), lu = std::max(len, tol);
    Pt u{(b.x - a.x) / lu, (b.y - a.y) / lu};
    if (l->mode == BindingMode::fixed) {
      if (m->s * l->distance < 0) return failed("Der Zielbezug würde die Seite wechseln.");
      // The missing length along the left normal of d1. With d1 (1,0), s 2 and a distance of 2.5
      // the follower shifts by (0,0.5).
      Pt v{(l->distance - m->s) * -m->d1.y, (l->distance - m->s) * m->d1.x};
      if (l->a.id != l->b.id) {
        if (is_opening(follower->kind) && std::abs(cross(u, v)) > tol)
          return failed("Eine Öffnung kann nur entlang der Wandachse verschoben werden.");
        change = kern::MoveOp{follower->id, v.x, v.y};
      } else if (l->a.feature == AnchorFeature::end && l->b.feature == AnchorFeature::start) {
        changed.a = {a.x + v.x, a.y + v.y};
      } else if (l->a.feature == AnchorFeature::start && l->b.feature == AnchorFeature::end) {
        changed.b = {b.x + v.x, b.y + v.y};
      } else {
        return failed("Die Wandstärke im Bauteil ändern oder das Maß mitlaufen lassen.");
      }
    } else {
      // For square the target is d1 turned left by 90 degrees. Either sense would satisfy the
      // binding, so the one nearer the present direction is taken and the item does not flip end
      // for end.
      Pt t = l->mode == BindingMode::parallel ? m->d1 : Pt{-m->d1.y, m->d1.x};
      if (dot(u, t) < 0) t = {-t.x, -t.y};
      // The item turns about its start point a and keeps its length.
      changed.b = {a.x + len * t.x, a.y + len * t.y};
    }
    // An edit of the bound items themselves is refused rather than repaired.
    if (old_same_link(old_model, *l)) {
      // Tested on the proposed items, not on w, so a binding broken just by an earlier repair in
      // this loop is not blamed on the edit.
      bool broken_before_repair = !check_binding(*l, items);
      if (l->a.id != l->b.id) {
        // The driver is untouched but the follower was changed, so a repair would silently undo
        // the edit. If the driver changed too, the follower is moved as usual.
        if (same_presence(old_items, items, l->a.id) && !same_presence(old_items, items, l->b.id) &&
            broken_before_repair)
          return failed("Das Ziel ist gebunden. Die Vorgabe bearbeiten oder lösen.");
      } else if (!same_presence(old_items, items, l->a.id) && broken_before_repair) {
        return failed("Das feste Maß im Bindungsdialog bearbeiten.");
      }
    }
    // Hosted openings follow a moved or turned wall, a moved opening is placed again on its wall, and walls
    // joined to a moved wall's ends follow it.
    auto next = umformen::update_dependent_geometry(w, {change.value_or(kern::SetOp{changed})}, true);
    if (!next) return failed(next.error().text);
    // The next bindings are measured against this list, which is why the order of the loop
    // matters.
    w = std::move(*next);
  }
  // A second pass over all links, read ones included: a later repair may have broken an earlier
  // binding, as when two fixed distances demand different places for one follower. Dimension items
  // are placed now that the geometry is settled.
  for (const Link* l : links) {
    auto failed = [&](const std::string& msg) { return fail(binding_error_message(*l, links, msg)); };
    if (auto ok = check_binding(*l, w); !ok) return failed(ok.error().text);
    if (!distance_mode(l->mode)) continue;
    auto line = binding_dimension_line(*l, w, links);
    if (!line) return failed(line.error().text);
    auto [s, e] = *line;
    const Link* old = nullptr;
    for (const Link& o : old_model.constraints)
      if (o.no == l->no && o.dim == l->dim) old = &o;
    Item* dim = nullptr;
    for (Item& it : w)
      if (it.id == l->dim) {
        dim = &it;
        break;
      }
    if (dim && dim->kind != Kind::dim) return failed("Maßkennung belegt.");
    if (!dim) {
      // The binding existed before with this dimension, so the edit deleted it. For a new binding
      // the missing item is created instead.
      if (old) return failed("Das Maß ist gebunden. Zuerst die Bindung lösen.");
      w.push_back(
          Item{.a = s, .b = e, .thick = 0.24, .height = 3.0, .sill = 0, .id = l->dim, .kind = Kind::dim});
      continue;
    }
    bool moved_s = dist(s, dim->a) > tol, moved_e = dist(e, dim->b) > tol;
    // With the binding itself unchanged, a dimension that differs from its old state and is off
    // its line was edited directly. A dimension left alone simply follows its anchors.
    if (old && *old == *l) {
      const Item* before = find_item(old_items, l->dim);
      if (before && !(*before == *dim) && (moved_s || moved_e))
        return failed("Lage oder Länge eines gebundenen Maßes im Bindungsdialog ändern.");
    }
    // Ends within tolerance keep their exact values, so an unmoved dimension still compares equal
    // to its old state.
    if (moved_s) dim->a = s;
    if (moved_e) dim->b = e;
  }
  if (auto ok = kern::check_storey_items(w); !ok) return std::unexpected(ok.error());
  // An opening that was already misplaced before the edit, with the same finding, does not block it.
  const bool walls_unchanged = std::all_of(w.begin(), w.end(), [&](const Item& it) {
    if (it.kind != Kind::wall) return true;
    const Item* before = find_item(old_items, it.id);
    return before && *before == it;
  });
  for (const Item& it : w) {
    if (it.kind != Kind::door && it.kind != Kind::window) continue;
    const Item* before = find_item(old_items, it.id);
    const bool unchanged = before && *before == it;
    // One new or altered wall puts every opening under check again, since a wall can affect
    // openings that were not edited themselves.
    if (walls_unchanged && unchanged) continue;
    auto placed = referenzen::check_opening_placement(w, model, it);
    if (placed) continue;
    if (unchanged) {
      auto older = referenzen::check_opening_placement(old_items, old_model, *before);
      if (!older && older.error().text == placed.error().text) continue;
    }
    return fail(item_short_label(it) + " · " + placed.error().text);
  }
  return w;
}

grundlage::Result<void> propagate_dimension_bindings(const Items& old_working, const projekt::Book& old_model,
                                                     Items& working, projekt::Book& model) {
  if (model.constraints.empty()) return {};
  Items w = working;
  projekt::Book m = model;
  auto groups = group_bindings_by_storey(m, w);
  if (!groups) return std::unexpected(groups.error());
  for (const StoreyLinks& g : *groups) {
    // The active storey's items live in the working list, those of the other storeys in the house,
    // so reading and storing back both branch on this.
    bool active = !m.house || !g.storey || *g.storey == m.house->active;
    const Items& proposed = active ? w : *gebaeude::storey_items_of(*m.house, w, *g.storey);
    const Items* old_list = &old_working;
    // The old list is found through the first link's anchor item, not by index, because storey
    // order or the active storey may differ between the two states. If the item is not found, the
    // old working list is used.
    if (old_model.house && !g.links.empty()) {
      const gebaeude::House& oh = *old_model.house;
      for (std::size_t n = 0; n < oh.levels.size(); ++n) {
        if (!find_item(*gebaeude::storey_items_of(oh, old_working, n), g.links.front()->a.id)) continue;
        if (n != oh.active) old_list = gebaeude::storey_items_of(oh, old_working, n);
        break;
      }
    }
    auto evaluated = evaluate_storey_bindings(*old_list, old_model, proposed, m, g.links);
    if (!evaluated) return std::unexpected(evaluated.error());
    if (active)
      w = std::move(*evaluated);
    else
      gebaeude::store_plan(m.house->levels[*g.storey], std::move(*evaluated));
  }
  if (auto ok = verify_bindings(w, m); !ok) return ok;
  if (m.house)
    if (auto ok = gebaeude::validate_house(*m.house, w); !ok) return ok;
  // Reached only after every check has passed; each earlier return leaves both arguments
  // untouched.
  working = std::move(w);
  model = std::move(m);
  return {};
}

}  // namespace ortval::bindungen
