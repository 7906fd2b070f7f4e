/*
 * Applies item operations and, on request, lets the walls joined to a moved wall follow it. The
 * operations run first; comparing the items before and after then shows which wall moved, and each
 * untouched wall with an end on it gets a derived operation. Those run as a second pass on the
 * first result.
 */
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"

#include <cmath>
#include <string>
#include <variant>

namespace ortval::umformen {
namespace {

constexpr double joint_tol = 1e-8;

double dist(Pt p, Pt q) {
  return std::hypot(p.x - q.x, p.y - q.y);
}

// Compares exactly and in order, so a wall with swapped ends counts as moved, while a change of
// thickness or height alone does not.
bool same_ends(const Item& a, const Item& b) {
  return a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y;
}

}  // namespace

// An end goes to the matching end, a point along the wall keeps its share of the length, and other
// points stay. With the wall (0,0)-(4,0) moved to (0,1)-(4,1), the point (1,0) has t = 0.25 and
// lands on (1,1).
Pt follow_point(Pt p, const Item& before, const Item& after) {
  if (dist(p, before.a) <= joint_tol) return after.a;
  if (dist(p, before.b) <= joint_tol) return after.b;
  double ux = before.b.x - before.a.x, uy = before.b.y - before.a.y;
  double len2 = ux * ux + uy * uy;
  // A wall of zero length gives no parameter (0/0 is NaN and fails both comparisons).
  double t = ((p.x - before.a.x) * ux + (p.y - before.a.y) * uy) / len2;
  if (t > 0 && t < 1 && dist(p, Pt{before.a.x + t * ux, before.a.y + t * uy}) <= joint_tol)
    return Pt{after.a.x + t * (after.b.x - after.a.x), after.a.y + t * (after.b.y - after.a.y)};
  return p;
}

OpIds op_ids(const std::vector<Op>& ops) {
  OpIds ids;
  for (const Op& op : ops) {
    if (auto* set = std::get_if<kern::SetOp>(&op)) ids.changed.insert(set->item.id);
    if (auto* move = std::get_if<kern::MoveOp>(&op)) ids.changed.insert(move->id);
    if (auto* add = std::get_if<kern::AddOp>(&op)) ids.created_or_removed.insert(add->item.id);
    if (auto* del = std::get_if<kern::DeleteOp>(&op)) ids.created_or_removed.insert(del->id);
  }
  return ids;
}

// The cursor ends up behind the wall found, so a second call with the same cursor looks for
// another one. The pair holds copies.
std::optional<std::pair<Item, Item>> find_changed_wall(
    const Items& items, std::size_t& cursor, const OpIds& ids,
    const std::unordered_map<std::uint32_t, const Item*>& walls_after) {
  while (cursor < items.size()) {
    const Item& w = items[cursor++];
    if (w.kind != kern::Kind::wall || !ids.changed.contains(w.id) || ids.created_or_removed.contains(w.id))
      continue;
    auto after = walls_after.find(w.id);
    if (after == walls_after.end() || same_ends(w, *after->second)) continue;
    return std::pair{w, *after->second};
  }
  return std::nullopt;
}

grundlage::Result<Items> update_dependent_geometry(const Items& items, const std::vector<Op>& ops, bool carry,
                                                   std::uint32_t house_highest_id) {
  auto applied = kern::apply_item_ops(items, ops, house_highest_id);
  if (!applied || !carry) return applied;
  OpIds ids = op_ids(ops);
  if (ids.changed.empty()) return applied;
  // Points into `applied`, which must stay unchanged while the map is in use.
  std::unordered_map<std::uint32_t, const Item*> walls_after;
  for (const Item& it : *applied)
    if (it.kind == kern::Kind::wall) walls_after.emplace(it.id, &it);
  std::size_t cursor = 0;
  auto moved = find_changed_wall(items, cursor, ids, walls_after);
  // Only a single moved wall is carried: with two, which one the joints follow is not clear.
  if (!moved || find_changed_wall(items, cursor, ids, walls_after)) return applied;
  const auto& [before, after] = *moved;
  std::vector<Op> derived;
  for (const Item& v : items) {
    // Walls named in an operation keep what that operation gave them and are not pulled along.
    if (v.kind != kern::Kind::wall || ids.changed.contains(v.id) || ids.created_or_removed.contains(v.id))
      continue;
    Pt a = follow_point(v.a, before, after), b = follow_point(v.b, before, after);
    if (dist(a, v.a) <= joint_tol && dist(b, v.b) <= joint_tol) continue;
    Item carried = v;
    carried.a = a;
    carried.b = b;
    derived.push_back(kern::SetOp{carried});
  }
  if (derived.empty()) return applied;
  // Starting from `applied` keeps the first operations; if this pass fails, the error replaces the
  // whole result and no half-carried state is returned.
  auto followed = kern::apply_item_ops(*applied, derived, house_highest_id);
  if (!followed)
    return grundlage::fail("Die Anschlüsse von Wand " + std::to_string(before.id) +
                           " lassen sich so nicht mitführen. " + followed.error().text +
                           " Prüfe die Maße oder löse die Wandverbindungen für diesen Schritt.");
  return followed;
}

}  // namespace ortval::umformen
