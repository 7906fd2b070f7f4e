/*
 * Turns two picked items and the values of an entry form into a binding and shows its effect
 * before it is applied. Picking fills a PendingBinding and measures it; build_binding_preview then
 * puts the resulting link into copies of plan and model, lets propagate_dimension_bindings repair
 * the followers and returns the copies with the ids that changed. frame_binding_preview keeps the
 * last result and rebuilds it when the entry changes. The form holds millimetres and a positive
 * length, whereas a link holds metres and a signed distance.
 */
#include "ortval-plan/src/dienste/bindungen/entwurf/pending.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>

#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::bindungen {
namespace {

using gebaeude::Kind;
using grundlage::fail;

constexpr const char* pick_two = "Zwei Bezüge im Plan wählen.";

bool pickable(Kind k) {
  return k == Kind::wall || k == Kind::line || k == Kind::door || k == Kind::window;
}

const Item* find_pick(const Items& items, std::uint32_t id) {
  // Id 0 stands for a pick not yet made, so it must not match an item.
  if (id == 0) return nullptr;
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it != items.end() && pickable(it->kind) ? &*it : nullptr;
}

// Records token, kind and host along with the id, so that later validation can notice when the id
// has come to mean a different item.
Anchor anchor_of(const Item& item, AnchorFeature feature, const projekt::Book& model) {
  return Anchor{item.id,
                identitaet::identity_token_u32(model.identities, "item", item.id),
                item.kind,
                item.host,
                feature};
}

struct Anchors {
  Anchor a, b;
};
grundlage::Result<Anchors> resolve_anchors(const PendingBinding& p, const Items& items,
                                           const projekt::Book& model) {
  const Item* a = find_pick(items, p.a_item);
  const Item* b = find_pick(items, p.b_item);
  if (!a || !b) return fail(pick_two);
  return Anchors{anchor_of(*a, p.a_feature, model), anchor_of(*b, p.b_feature, model)};
}

AnchorFeature default_feature(Kind k) {
  return k == Kind::door || k == Kind::window ? AnchorFeature::start : AnchorFeature::axis;
}

bool distance_mode(BindingMode m) {
  return m == BindingMode::read || m == BindingMode::fixed;
}

// While a pick is missing or the anchors are not parallel, the target keeps its previous value.
void remeasure(PendingBinding& p, const Items& items, const projekt::Book& model) {
  if (auto m = measure_pending_binding(p, items, model)) p.target = std::abs(m->d) * 1000.0;
}

// One more than the highest id of every storey and the working list; past the largest id the smallest
// unused one.
std::uint32_t fresh_dimension_id(const projekt::Book& model, const Items& working) {
  std::uint32_t top = gebaeude::highest_item_id(model.house, working);
  // At the largest id, adding 1 would wrap to 0, which means no dimension.
  if (top < std::numeric_limits<std::uint32_t>::max()) return top + 1;
  std::set<std::uint32_t> used;
  for (const Item& it : working) used.insert(it.id);
  if (model.house)
    for (const gebaeude::Floor& f : model.house->levels)
      if (f.plan)
        for (const Item& it : f.plan->items) used.insert(it.id);
  std::uint32_t id = 1;
  // The set runs in ascending order, so the first gap ends the search: with 1, 2 and 4 in use, id
  // climbs to 3 and the loop stops at 4.
  for (std::uint32_t u : used) {
    if (u > id) break;
    if (u == id) ++id;
  }
  return id;
}

// Lists new and altered items in the order of the proposed list; deleted items do not appear.
std::vector<std::uint32_t> changed_ids(const Items& proposed, const Items& current) {
  std::unordered_map<std::uint32_t, const Item*> by_id;
  by_id.reserve(current.size());
  for (const Item& c : current) by_id.emplace(c.id, &c);
  std::vector<std::uint32_t> out;
  for (const Item& it : proposed) {
    auto was = by_id.find(it.id);
    if (was == by_id.end() || !(*was->second == it)) out.push_back(it.id);
  }
  return out;
}

}  // namespace

// Works whatever the mode, and therefore always demands parallel anchors. The sign of d follows
// the same rule as measure_binding: positive when b lies to the left of a's direction.
grundlage::Result<PendingMeasure> measure_pending_binding(const PendingBinding& pending, const Items& items,
                                                          const projekt::Book& model) {
  auto anchors = resolve_anchors(pending, items, model);
  if (!anchors) return std::unexpected(anchors.error());
  auto ga = anchor_geometry(anchors->a, items);
  if (!ga) return std::unexpected(ga.error());
  auto gb = anchor_geometry(anchors->b, items);
  if (!gb) return std::unexpected(gb.error());
  const Pt da = ga->d, db = gb->d;
  if (std::abs(da.x * db.y - da.y * db.x) > link_tolerance) return fail("Die Bezüge sind nicht parallel.");
  double d = da.x * (gb->p.y - ga->p.y) - da.y * (gb->p.x - ga->p.x);
  return PendingMeasure{*ga, *gb, d};
}

void pick_item_for_binding(PendingBinding& pending, NextPick& next, const Item& clicked, const Items& items,
                           const projekt::Book& model) {
  const AnchorFeature deflt = default_feature(clicked.kind);
  if (next == NextPick::a) {
    pending.a_item = clicked.id;
    pending.a_feature = deflt;
  } else {
    // A second click on the same item binds its own length: an axis chosen for a becomes the
    // start, and b takes the end. If a already sits on the end, b takes the start, so the two
    // never coincide.
    if (clicked.id == pending.a_item) {
      pending.b_feature = AnchorFeature::end;
      if (pending.a_feature == AnchorFeature::axis)
        pending.a_feature = AnchorFeature::start;
      else if (pending.a_feature == AnchorFeature::end)
        pending.b_feature = AnchorFeature::start;
    } else {
      pending.b_feature = deflt;
    }
    pending.b_item = clicked.id;
  }
  // A successful measurement overwrites the target, so a typed length does not survive a new pick.
  remeasure(pending, items, model);
  next = next == NextPick::a ? NextPick::b : NextPick::a;
}

PendingBinding continue_chain_from_b(const PendingBinding& pending, const Items& items,
                                     const projekt::Book& model) {
  PendingBinding next;
  // A binding not yet stored has no number to attach to, so the next one then merely starts at the
  // same height through its offset.
  if (pending.editing) next.after = pending.number;
  next.a_item = pending.b_item;
  next.a_feature = pending.b_feature;
  if (auto m = measure_pending_binding(pending, items, model)) {
    const double o = pending.offset / 1000.0;
    // Carries the present dimension line over to b by projecting its point onto b's direction.
    // With a at (0,0), b at (0.2,2), both directions (1,0) and an offset of 500 mm, q is (0.3,-2)
    // and the new offset 300 mm.
    const Pt q{m->a.p.x + o * m->a.d.x - m->b.p.x, m->a.p.y + o * m->a.d.y - m->b.p.y};
    next.offset = (q.x * m->b.d.x + q.y * m->b.d.y) * 1000.0;
  }
  return next;
}

void remove_binding_by_number(std::vector<Link>& links, std::uint32_t number) {
  std::erase_if(links, [&](const Link& l) { return l.no == number; });
}

// Editing takes the old link out and puts a new one in under the same number. Working and model
// stay as given, and they also serve as the old state against which the propagation judges the
// change.
grundlage::Result<BindingPreview> build_binding_preview(const PendingBinding& pending, const Items& working,
                                                        const projekt::Book& model) {
  Items w = working;
  projekt::Book m = gebaeude::clone_model(model);
  const bool direction = !distance_mode(pending.mode);
  std::uint32_t number = pending.number;
  std::uint32_t old_dim = 0;
  if (pending.editing) {
    auto old = std::find_if(
        m.constraints.begin(), m.constraints.end(), [&](const Link& l) { return l.no == pending.number; });
    if (old == m.constraints.end()) return fail("Die gewählte Bindung fehlt.");
    old_dim = old->dim;
    remove_binding_by_number(m.constraints, pending.number);
    // The dimension item goes together with the binding, or when the binding changes to a
    // direction mode, which has none. Otherwise it stays and its id is reused.
    if (old_dim != 0 && (pending.remove || direction))
      std::erase_if(w, [&](const Item& it) { return it.id == old_dim; });
  } else {
    std::set<std::uint32_t> used;
    for (const Link& l : m.constraints) used.insert(l.no);
    // Takes the lowest free number, so the gap left by a removed binding is filled again: with 1,
    // 2 and 4 in use the new one gets 3.
    number = 1;
    while (number <= max_links + 1 && used.contains(number)) ++number;
    // Every number up to 257 taken: the project cannot pass the binding validation anyway.
    if (number > max_links + 1) return fail("Höchstens 256 Maßbindungen pro Projekt.");
  }
  std::uint32_t dim = 0;
  if (!pending.remove) {
    auto anchors = resolve_anchors(pending, working, model);
    if (!anchors) return std::unexpected(anchors.error());
    Link link{number, anchors->a, anchors->b, pending.mode, 0.0, 0.0, 0, std::nullopt};
    if (!direction) {
      // The fallback also covers an edit from a direction mode to a distance mode, where no
      // earlier dimension exists.
      dim = pending.editing && old_dim != 0 ? old_dim : fresh_dimension_id(model, working);
      link.dim = dim;
      link.after = pending.after;
      link.offset = pending.after ? 0.0 : pending.offset / 1000.0;
    }
    if (pending.mode == BindingMode::fixed) {
      auto measured = measure_pending_binding(pending, working, model);
      if (!measured) return std::unexpected(measured.error());
      // Without a separation there is no side from which the distance could take its sign.
      if (std::abs(measured->d) < link_tolerance)
        return fail("Die Bezüge fallen zusammen. Zwei getrennte Punkte wählen.");
      // The bounds in millimetres match the range in metres that the grouping step accepts; the
      // negated test rejects NaN as well.
      if (!(pending.target >= 0.9999999 && pending.target <= 100000000.0))
        return fail("Ein positives Maß ab 1 mm eingeben.");
      // The entry is a plain length, and the present position supplies the side: measured -2.0 m
      // with a target of 2500 mm is stored as -2.5.
      link.distance = std::copysign(pending.target / 1000.0, measured->d);
    }
    // The edited binding has already been taken out above, so it cannot clash with its own former
    // version.
    for (const Link& other : m.constraints)
      if (other.a == link.a && other.b == link.b && other.mode == link.mode)
        return fail(link_label(number) + " und " + link_label(other.no) +
                    " verwenden dieselben Bezüge. Bestehende Bindung auswählen.");
    m.constraints.push_back(std::move(link));
    // Keeps the list in number order, since an edited link was appended at the end.
    std::stable_sort(
        m.constraints.begin(), m.constraints.end(), [](const Link& x, const Link& y) { return x.no < y.no; });
  }
  if (auto r = propagate_dimension_bindings(working, model, w, m); !r) return std::unexpected(r.error());
  // Propagation returns early when no binding is left, as after removing the last one, so these
  // checks are the ones that cover that case.
  if (auto r = kern::check_storey_items(w); !r) return std::unexpected(r.error());
  if (m.house)
    if (auto r = gebaeude::validate_house(*m.house, w); !r) return std::unexpected(r.error());
  BindingPreview out{std::move(m), std::move(w), {}, dim, number};
  out.changed = changed_ids(out.working, working);
  return out;
}

PendingBinding pending_from_link(const Link& link, const Items& items) {
  PendingBinding p;
  p.editing = true;
  p.number = link.no;
  p.after = link.after;
  p.mode = link.mode;
  p.a_item = link.a.id;
  p.a_feature = link.a.feature;
  p.b_item = link.b.id;
  p.b_feature = link.b.feature;
  // If the anchors can no longer be measured, the target keeps its default and the form can still
  // open.
  if (auto m = measure_binding(link, items)) p.target = std::abs(m->s) * 1000.0;
  if (link.after) {
    auto ga = anchor_geometry(link.a, items);
    auto dim = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == link.dim; });
    // A chained link stores offset 0, so its real place is read from the dimension item: the
    // item's start projected onto a's direction. A start 0.5 m along it gives 500.
    if (ga && link.dim != 0 && dim != items.end())
      p.offset = ((dim->a.x - ga->p.x) * ga->d.x + (dim->a.y - ga->p.y) * ga->d.y) * 1000.0;
  } else {
    p.offset = link.offset * 1000.0;
  }
  return p;
}

// The returned reference points into the cache, so the next call may overwrite what it shows.
const grundlage::Result<BindingPreview>& frame_binding_preview(const std::optional<BindingSnapshot>& snapshot,
                                                               PreviewCache& cache,
                                                               const PendingBinding& pending,
                                                               const Items& working,
                                                               const projekt::Book& model) {
  // The plan must still equal the one in the snapshot. Otherwise the preview is dropped and its
  // key cleared, which forces a rebuild before a result is shown again.
  if (!snapshot || !gebaeude::same_items(snapshot->working, working) ||
      !gebaeude::models_equal(snapshot->model, model)) {
    cache.built_from.reset();
    cache.preview = fail(plan_changed_message);
    return cache.preview;
  }
  // A failed build is kept as well, so an invalid entry is not worked out again until it changes.
  if (cache.built_from && *cache.built_from == pending) return cache.preview;
  cache.preview = build_binding_preview(pending, working, model);
  cache.built_from = pending;
  return cache.preview;
}

}  // namespace ortval::bindungen
